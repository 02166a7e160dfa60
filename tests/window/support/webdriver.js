// A small WebDriver client for WebKitWebDriver, which starts the window tests'
// build of the app and drives its web view. Only the commands that work with a
// GTK 4 view are used: scripts, element lookup and screenshots.
import { spawn } from "node:child_process";
import { createServer } from "node:net";
import { setTimeout as delay } from "node:timers/promises";

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// No single command of the tests takes a minute; one that does has hung.
const kRequestTimeoutMs = 60_000;

async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(kRequestTimeoutMs),
  });
  const answer = await response.json();
  if (!response.ok) {
    throw new Error(`${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
  }
  return answer.value;
}

// Starts WebKitWebDriver and, through it, `binary` with `env` added to the
// environment. Resolves with a session once the app's view is driven.
export async function startSession(binary, env = {}) {
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: { ...process.env, ...env },
    stdio: ["ignore", "ignore", "inherit"],
  });
  // The driver ends the app with the session; it must not outlive a failed run.
  const killDriver = () => driver.kill();
  process.on("exit", killDriver);
  const base = `http://127.0.0.1:${port}`;
  for (let attempt = 0; ; attempt++) {
    try {
      await request(base, "GET", "/status");
      break;
    } catch (error) {
      if (attempt > 100) throw error;
      await delay(100);
    }
  }
  const capabilities = {
    alwaysMatch: { "webkitgtk:browserOptions": { binary, args: [] } },
  };
  const { sessionId } = await request(base, "POST", "/session", { capabilities });
  const path = `/session/${sessionId}`;
  const call = (method, suffix, body) => request(base, method, path + suffix, body);

  return {
    // Runs `body` (a function's source body) in the page and returns its result.
    execute: (body, args = []) => call("POST", "/execute/sync", { script: body, args }),
    // Same, for a body that ends by calling arguments[arguments.length - 1](result).
    executeAsync: (body, args = []) => call("POST", "/execute/async", { script: body, args }),
    screenshot: async () => Buffer.from(await call("GET", "/screenshot"), "base64"),
    async close() {
      await call("DELETE", "").catch(() => {});
      driver.kill();
      process.off("exit", killDriver);
    },
  };
}
