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

// Resident memory of `tree` (ids of processes), in MiB: RSS counts pages
// shared between the processes once per process, PSS splits them.
function memoryOf(tree) {
  const sum = (read) => tree.reduce((total, id) => total + read(id), 0) / 1024;
  return { rss: sum((id) => statusField(id, "VmRSS")), pss: sum(pssKiB) };
}

export const treeMemory = (pid) => memoryOf(processTree(pid));

// Processor time (user + system) that `pid` and all it started have used, in
// ms, split into the app's own process and the engine's processes.
const TICKS_PER_SECOND = 100;
export function treeCpu(pid) {
  const used = { app: 0, engine: 0 };
  for (const id of processTree(pid)) {
    try {
      const stat = readFileSync(`/proc/${id}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const ms = ((Number(fields[11]) + Number(fields[12])) * 1000) / TICKS_PER_SECOND;
      used[id === pid ? "app" : "engine"] += ms;
    } catch {
      // Ended while the list was read.
    }
  }
  return used;
}

// Samples the tree's RSS every 100 ms; `peak()` is the highest sum seen. The
// list of the machine's processes is read once a second only: reading it costs
// more than the sample.
export function sampleMemory(pid) {
  let tree = processTree(pid);
  let peak = memoryOf(tree).rss;
  let samples = 0;
  const timer = setInterval(() => {
    samples += 1;
    if (samples % 10 === 0) tree = processTree(pid);
    peak = Math.max(peak, tree.reduce((total, id) => total + statusField(id, "VmRSS"), 0) / 1024);
  }, 100);
  return {
    peak: () => peak,
    stop() {
      clearInterval(timer);
      return peak;
    },
  };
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

// Runs `body` with a fresh editor window, ended afterwards. Ending the driver's
// session leaves the app running, so its processes are ended here; the next
// app starts only once they are gone, or a window still open would cover the
// next one's and its processes would take their share of the machine.
export async function withEditor(env, body) {
  const editor = await openEditor({ env });
  const pid = editor.appProcess();
  try {
    const window = await editor.window();
    xdotool("windowraise", window.id);
    xdotool("windowfocus", "--sync", window.id);
    return await body(editor, window);
  } finally {
    const tree = processTree(pid);
    await editor.close();
    for (const id of tree) {
      try {
        process.kill(id, "SIGTERM");
      } catch {
        // Already ended.
      }
    }
    for (let waited = 0; tree.some(isRunning) && waited < 300; waited++) await delay(100);
  }
}

export const loadAverage = () => readFileSync("/proc/loadavg", "utf8").split(" ")[0];
