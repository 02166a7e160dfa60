// What the window benchmarks share: the key and paint probe, the memory of a
// process tree, the renderer settings compared, and small statistics.
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { setTimeout as delay } from "node:timers/promises";
import { openEditor } from "../../tests/window/support/editor-window.js";
import { processTree } from "../../tests/window/support/process-tree.js";
import { xdotool } from "../../tests/window/support/x-windows.js";

// GTK's and WebKit's own choice, against the window as it was: GTK's cairo
// renderer and the engine's hardware acceleration off. The engine reads
// WEBKIT_DISABLE_COMPOSITING_MODE as the "never" policy. The other two mixes
// are there to tell the two settings' shares apart (RENDERERS=all).
const allRenderers = [
  { name: "default", env: {} },
  { name: "cairo, no accel", env: { GSK_RENDERER: "cairo", WEBKIT_DISABLE_COMPOSITING_MODE: "1" } },
  { name: "gl, no accel", env: { GSK_RENDERER: "gl", WEBKIT_DISABLE_COMPOSITING_MODE: "1" } },
  { name: "cairo, accel", env: { GSK_RENDERER: "cairo" } },
];
export const renderers = process.env.RENDERERS === "all" ? allRenderers : allRenderers.slice(0, 2);

// The benchmark decides the renderer; the caller's environment must not.
export function clearRendererEnvironment() {
  delete process.env.GSK_RENDERER;
  delete process.env.WEBKIT_DISABLE_COMPOSITING_MODE;
}

export function median(values) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export function percentile(values, fraction) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * fraction))];
}

function compileProbe() {
  const binary = join(mkdtempSync(join(tmpdir(), "orvelle-probe-")), "key_paint_probe");
  const source = new URL("key_paint_probe.c", import.meta.url).pathname;
  execFileSync("cc", ["-O2", "-o", binary, source, "-lX11", "-lXdamage", "-lXtst"]);
  return binary;
}

// The probe (key_paint_probe.c) as a promise-based object. `inks` holds every
// [time, column] it has seen since the last watch.
export function startProbe() {
  const child = spawn(compileProbe(), [], { stdio: ["pipe", "pipe", "inherit"] });
  const probe = { inks: [], sent: [], waiting: null };
  createInterface({ input: child.stdout }).on("line", (line) => {
    const [kind, first, second] = line.split(" ");
    if (kind === "ink") probe.inks.push([Number(first), Number(second)]);
    else if (kind === "sent") probe.sent.push(Number(second));
    else if (kind === "done") probe.waiting?.();
  });
  const command = (text) =>
    new Promise((resolve) => {
      probe.waiting = resolve;
      child.stdin.write(`${text}\n`);
    });
  Object.assign(probe, {
    watch(windowId, { x, y, width, height }) {
      probe.inks = [];
      child.stdin.write(`watch ${windowId} ${x} ${y} ${width} ${height}\n`);
    },
    async type(count, intervalMs, key = "x") {
      probe.sent = [];
      await command(`type ${count} ${Math.round(intervalMs)} ${key}`);
      return probe.sent;
    },
    async chord(modifier, key) {
      probe.sent = [];
      await command(`chord ${modifier} ${key}`);
      return probe.sent[0];
    },
    lastColumn: () => probe.inks.at(-1)?.[1],
    // Resolves with the time of the first ink at or after `since` that
    // `accepts`, or null after `timeoutMs`.
    async inkWhen(accepts, since, timeoutMs) {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const found = probe.inks.find(([time, column]) => time >= since && accepts(column));
        if (found) return found[0];
        if (Date.now() > deadline) return null;
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
    close() {
      child.stdin.end("quit\n");
    },
  });
  return probe;
}

function statusField(pid, field) {
  try {
    const match = readFileSync(`/proc/${pid}/status`, "utf8").match(
      new RegExp(`^${field}:\\s+(\\d+) kB`, "m"),
    );
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

function pssKiB(pid) {
  try {
    return Number(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+) kB/m)[1]);
  } catch {
    return 0;
  }
}

// Resident memory of `pid` and all it started, in MiB: RSS counts pages shared
// between the processes once per process, PSS splits them.
export function treeMemory(pid) {
  const tree = processTree(pid);
  const sum = (read) => tree.reduce((total, id) => total + read(id), 0) / 1024;
  return { rss: sum((id) => statusField(id, "VmRSS")), pss: sum(pssKiB) };
}

// Samples the tree's RSS every 100 ms; `peak()` is the highest sum seen.
export function sampleMemory(pid) {
  let peak = treeMemory(pid).rss;
  const timer = setInterval(() => {
    peak = Math.max(peak, treeMemory(pid).rss);
  }, 100);
  return {
    peak: () => peak,
    stop() {
      clearInterval(timer);
      return peak;
    },
  };
}

function visibleEditorWindows() {
  try {
    return xdotool("search", "--onlyvisible", "--name", "^Orvelle$").trim().split("\n").length;
  } catch {
    return 0;
  }
}

// A process that has ended but not been waited for yet counts as ended.
function isRunning(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2, stat.lastIndexOf(")") + 3) !== "Z";
  } catch {
    return false;
  }
}

// Runs `body` with a fresh editor window, closed afterwards. The next app
// starts only once this one has ended: a window still closing would cover
// the next one's, and its processes would take their share of the machine.
export async function withEditor(env, body) {
  const editor = await openEditor({ env });
  const pid = editor.appProcess();
  try {
    const window = await editor.window();
    while (visibleEditorWindows() > 1) await delay(100);
    xdotool("windowraise", window.id);
    xdotool("windowfocus", "--sync", window.id);
    return await body(editor, window);
  } finally {
    await editor.close();
    for (let waited = 0; isRunning(pid) && waited < 600; waited++) await delay(100);
  }
}

export const loadAverage = () => readFileSync("/proc/loadavg", "utf8").split(" ")[0];
