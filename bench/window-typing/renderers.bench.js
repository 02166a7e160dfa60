// The window's renderer, chosen by what a typist feels: keys typed by xdotool
// at 12 a second into "Autor", on the default project and on a loaded project
// of 500 blocks, with the renderer settings of support.js taking turns in one
// run. For each key: from the time the window received it (the key event's
// own time, which WebKitGTK sets as the window takes the key) to the end of
// the first frame the page painted after handling it, so keys that wait in
// the engine's queue count their wait. Also the processor time per key of
// the app and all its processes, and their resident memory after typing.
// Run (see bench/README.md):
//   xvfb-run -a -s "-screen 0 1600x1200x24" nice node bench/window-typing/renderers.bench.js
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { scratchDir } from "../../tests/window/support/editor-window.js";
import { xdotool } from "../../tests/window/support/x-windows.js";
import { mixedProject } from "../support/mixed-project.js";
import {
  clearRendererEnvironment,
  loadAverage,
  median,
  percentile,
  renderers,
  treeCpu,
  treeMemory,
  withEditor,
} from "./support.js";

const ROUNDS = Number(process.env.ROUNDS ?? 2);
const SIZES = (process.env.SIZES ?? "2,500").split(",").map(Number);
const TEXT = "Sprawozdanie z posiedzenia zarzadu w dniu 12 marca 2025 roku.";
const KEY_DELAY_MS = 83;

async function loadProject(editor, size) {
  if (size <= 2) return;
  const file = join(scratchDir(), "projekt.json");
  writeFileSync(file, JSON.stringify(mixedProject(size)));
  editor.answerDialog(file);
  await editor.clickForStatus("#load-project-button");
}

// Each key's time from the window to the page's next painted frame, in ms.
const recordKeyToFrame = (editor) =>
  editor.run(`window.__keyToFrame = [];
    addEventListener('keydown', (event) => {
      const madeAt = event.timeStamp;
      requestAnimationFrame(() => setTimeout(() => __keyToFrame.push(performance.now() - madeAt), 0));
    }, true);
    return true;`);

async function typeIntoAuthor(editor, size) {
  await loadProject(editor, size);
  const app = editor.appProcess();
  // The work that follows a load is over before typing starts.
  await editor.waitFor(`const frame = document.getElementById('html-preview-frame');
    return frame.srcdoc === document.getElementById('html-preview-source').value &&
      frame.contentDocument?.readyState === 'complete';`);
  const [x, y] = await editor.screenPoint("#document-author");
  xdotool("mousemove", "--sync", x, y, "click", 1);
  await editor.waitFor(`return document.activeElement.id === 'document-author';`);
  await recordKeyToFrame(editor);
  const before = treeCpu(app);
  xdotool("type", "--delay", KEY_DELAY_MS, TEXT);
  await editor.waitFor(`return document.getElementById('document-author').value.length >= ${TEXT.length};`);
  await editor.waitFor(`return window.__keyToFrame.length >= ${TEXT.length};`);
  const after = treeCpu(app);
  const keyToFrame = await editor.run(`return window.__keyToFrame;`);
  const cpuPerKey = (after.app + after.engine - before.app - before.engine) / TEXT.length;
  return { keyToFrame, cpuPerKey, rss: treeMemory(app).rss };
}

clearRendererEnvironment();
console.log(`load average at start: ${loadAverage()}`);
const rows = new Map();
for (let round = 0; round < ROUNDS; round++) {
  for (const size of SIZES) {
    for (const renderer of renderers) {
      const result = await withEditor(renderer.env, (editor) => typeIntoAuthor(editor, size));
      const key = `${renderer.name} | ${size}`;
      const row = rows.get(key) ?? { keyToFrame: [], cpuPerKey: [], rss: [] };
      row.keyToFrame.push(...result.keyToFrame);
      row.cpuPerKey.push(result.cpuPerKey);
      row.rss.push(result.rss);
      rows.set(key, row);
      await delay(500);
    }
  }
}
console.log(`\n${ROUNDS} rounds, ${TEXT.length} keys each; load average at end: ${loadAverage()}`);
console.log("renderer | blocks | key to frame med | p90 | CPU per key | RSS after typing");
for (const [key, row] of rows) {
  console.log(
    [
      key,
      `${median(row.keyToFrame).toFixed(0)} ms`,
      `${percentile(row.keyToFrame, 0.9).toFixed(0)} ms`,
      `${median(row.cpuPerKey).toFixed(0)} ms`,
      `${median(row.rss).toFixed(0)} MB`,
    ].join(" | "),
  );
}
