// The shipped `orvelle` as the desktop starts and ends it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import { join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { buildDir } from "./support/editor-window.js";
import { findWindow } from "./support/x-windows.js";

// `signal` ends the app when the test ends, passed or not.
function start(signal, env = process.env) {
  const app = spawn(join(buildDir, "orvelle"), [], { env, signal, stdio: ["ignore", "ignore", "pipe"] });
  app.on("error", () => {});
  let stderr = "";
  app.stderr.on("data", (chunk) => (stderr += chunk));
  const ended = once(app, "exit").then(([code]) => ({ code, stderr }));
  return { app, ended };
}

test("closing the window the way a window manager does ends the app with status 0", async (t) => {
  const { app, ended } = start(t.signal);
  const window = await findWindow("^Orvelle$", { pid: app.pid });
  assert.equal(`${window.width}x${window.height}`, "1400x950");

  // On a heavily loaded machine a request sent just as the window appeared
  // was seen to go unanswered; as a user would, the test asks again.
  let outcome;
  for (let request = 0; !outcome && request < 12; request++) {
    if (request > 0) t.diagnostic(`close request ${request + 1}`);
    const { id } = request === 0 ? window : await findWindow("^Orvelle$", { pid: app.pid });
    execFileSync(join(buildDir, "orvelle-close-window"), [id]);
    outcome = await Promise.race([ended, delay(5_000)]);
  }
  assert.equal(outcome?.code, 0);
});

test("without a display the app fails with status 101 and says why", async (t) => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const { code, stderr } = await start(t.signal, env).ended;
  assert.equal(code, 101);
  assert.match(stderr, /^error while running application: \S/);
});
