// Typing in the real window under Xvfb: how long a key takes to show on the
// screen (key to paint) and in the preview frame (key to preview), for
// projects of several sizes at two typing speeds, with both renderer settings
// of support.js taking turns in one run. Beside the editor, in the same window,
// the two floors: a bare text area, and a bare text area whose every input
// regenerates the document and puts it into a source text area and a frame's
// srcdoc, as the editor's preview did in its first form. Key to preview is
// measured where the preview follows the keys: a long document's preview
// waits for a pause in the typing and for being in sight (loads.bench.js
// measures it coming into view).
//
// Keys are sent by key_paint_probe.c through XTEST and timed there; the same
// program reads what the X server draws and tells when each character appears.
// Run (see bench/README.md):
//   xvfb-run -a -s "-screen 0 1600x1200x24" nice node bench/window-typing/typing.bench.js
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { scratchDir } from "../../tests/window/support/editor-window.js";
import { mixedProject } from "../support/mixed-project.js";
import { generateHtmlDocument } from "../../src/js/html-generator.js";
import { isLongDocument } from "../../src/js/long-document.js";
import { KEY_TIMEOUT_MS, PAGE_POLL, recordPreviewLoads, typeKeys, until, watchField } from "./keys.js";
import {
  clearRendererEnvironment,
  loadAverage,
  median,
  percentile,
  renderers,
  sampleMemory,
  startProbe,
  treeCpu,
  treeMemory,
  withEditor,
} from "./support.js";

const numbers = (text) => text.split(",").map(Number);
const ROUNDS = Number(process.env.ROUNDS ?? 2);
const SIZES = numbers(process.env.SIZES ?? "2,50,500,2000");
const RATES = numbers(process.env.RATES ?? "8,15");
const KEYS_PER_BURST = Number(process.env.KEYS ?? 24);
const BURSTS = Number(process.env.BURSTS ?? 1);
// The history ends a step of typing after a pause of a second.
const STEP_PAUSE_MS = 1_500;

// Runs in the page: replaces the editor by a bare text area, or, with a
// project, by a text area that regenerates the document on every input and
// shows it in a source text area and a frame, styled as the editor is.
const floorPage = `
  const project = args[0];
  document.open();
  document.write(\`<!doctype html><html lang="pl"><head><meta charset="utf-8">
    <link rel="stylesheet" href="./css/app.css"></head><body><main class="layout">
    <section class="panel"><div class="textarea-field"><label for="floor-field">Treść akapitu</label>
    <textarea id="floor-field"></textarea></div></section>
    \${project ? \`<section class="panel preview-panel"><div class="preview-grid">
      <div class="preview-column"><textarea id="floor-source" class="preview-source" readonly></textarea></div>
      <div class="preview-column"><iframe id="floor-frame" class="preview-frame"></iframe></div>
    </div></section>\` : ''}
    </main></body></html>\`);
  document.close();
  await new Promise((resolve) => (document.readyState === 'complete' ? resolve() : addEventListener('load', resolve)));
  if (project) {
    const { generateHtmlDocument } = await import('./js/html-generator.js');
    const field = document.getElementById('floor-field');
    const source = document.getElementById('floor-source');
    const frame = document.getElementById('floor-frame');
    field.addEventListener('input', () => {
      project.blocks[1].text = field.value;
      const html = generateHtmlDocument(project, './css/print.css');
      source.value = html;
      frame.srcdoc = html;
    });
  }
  return true;`;

// One burst of typing into the field `fieldId`, which starts as one "x".
async function typeBurst({ editor, probe, windowId, fieldId, rate, hasPreview }) {
  const appProcess = editor.appProcess();
  const { shows } = await watchField({
    editor,
    probe,
    windowId,
    fieldId,
    maxKeys: KEYS_PER_BURST,
    reset: true,
  });
  if (hasPreview) {
    await until(
      () => editor.run(`return window.__benchLoads.at(-1)?.[1] === 1;`),
      "the preview of one x",
      PAGE_POLL,
    );
  }
  await delay(300);
  const cpuBefore = treeCpu(appProcess);
  const typed = await typeKeys({
    editor,
    probe,
    shows,
    count: KEYS_PER_BURST,
    rate,
    previewBase: hasPreview ? 1 : undefined,
  });
  const cpuAfter = treeCpu(appProcess);
  const perKey = (part) => (cpuAfter[part] - cpuBefore[part]) / KEYS_PER_BURST;
  return { ...typed, lastKey: typed.paint.at(-1), cpu: { app: perKey("app"), engine: perKey("engine") } };
}

// Ctrl+Z after a pause: the time until the field changes on screen. What it
// undoes is one key typed after a pause of its own: the last burst joins the
// field's reset before it into one step, which can leave the field as it was.
async function undoLatency(probe) {
  await delay(STEP_PAUSE_MS);
  const beforeKey = probe.lastColumn();
  const [typedAt] = await probe.type(1, 0);
  if ((await probe.inkWhen((column) => column !== beforeKey, typedAt, KEY_TIMEOUT_MS)) === null) {
    throw new Error("the key before the undo never showed");
  }
  await delay(STEP_PAUSE_MS);
  const before = probe.lastColumn();
  const sent = await probe.chord("Control_L", "z");
  const shown = await probe.inkWhen((column) => column !== before, sent, KEY_TIMEOUT_MS);
  if (shown === null) throw new Error("undo never showed");
  return shown - sent;
}

function writeProjectFile(size) {
  const file = join(scratchDir("orvelle-bench-"), `projekt-${size}.json`);
  writeFileSync(file, JSON.stringify(mixedProject(size)));
  return file;
}

const results = new Map();
function record(renderer, row, rate, burst) {
  const key = `${renderer}|${row}|${rate}`;
  const entry = results.get(key) ?? {
    renderer,
    row,
    rate,
    paint: [],
    preview: [],
    lastKey: [],
    cpuApp: [],
    cpuEngine: [],
  };
  entry.cpuApp.push(burst.cpu.app);
  entry.cpuEngine.push(burst.cpu.engine);
  entry.paint.push(...burst.paint);
  entry.preview.push(...burst.preview);
  entry.lastKey.push(burst.lastKey);
  results.set(key, entry);
}
const undo = new Map();
const memory = new Map();

async function measureRenderer(renderer, projectFiles, probe) {
  await withEditor(renderer.env, async (editor, window) => {
    const sampler = sampleMemory(editor.appProcess());
    try {
      await editor.run(recordPreviewLoads);
      for (const size of SIZES) {
        await measureEditor({
          editor,
          renderer,
          windowId: window.id,
          size,
          projectFile: projectFiles.get(size),
          probe,
        });
        memory.set(`${renderer.name}|${size}`, { ...treeMemory(editor.appProcess()), peak: sampler.peak() });
      }
      await editor.run(floorPage, null);
      await measureFloor({ editor, renderer, windowId: window.id, row: "floor: bare text area", probe });
      for (const size of SIZES) {
        await editor.run(floorPage, mixedProject(size));
        await editor.run(recordPreviewLoads);
        const row = `floor: text area + source + srcdoc, ${size} blocks`;
        await measureFloor({ editor, renderer, windowId: window.id, row, probe, hasPreview: true });
      }
    } finally {
      sampler.stop();
    }
  });
}

async function measureEditor({ editor, renderer, windowId, size, projectFile, probe }) {
  editor.answerDialog(projectFile);
  const status = await editor.clickForStatus("#load-project-button");
  if (!status.startsWith("Projekt został wczytany")) throw new Error(`load of ${size} blocks: ${status}`);
  // The second block of every benchmark project is a paragraph.
  const fieldId = "block-block-1-text";
  const hasPreview = !isLongDocument(generateHtmlDocument(mixedProject(size), "./css/print.css"));
  for (const rate of RATES) {
    for (let burst = 0; burst < BURSTS; burst++) {
      const typed = await typeBurst({ editor, probe, windowId, fieldId, rate, hasPreview });
      record(renderer.name, `editor, ${size} blocks`, rate, typed);
    }
  }
  const key = `${renderer.name}|${size}`;
  undo.set(key, [...(undo.get(key) ?? []), await undoLatency(probe)]);
}

async function measureFloor({ editor, renderer, windowId, row, probe, hasPreview = false }) {
  for (const rate of RATES) {
    for (let burst = 0; burst < BURSTS; burst++) {
      const typed = await typeBurst({ editor, probe, windowId, fieldId: "floor-field", rate, hasPreview });
      record(renderer.name, row, rate, typed);
    }
  }
}

const format = (value) => (Number.isNaN(value) ? "" : `${Math.round(value)}`);

function report() {
  console.log(
    `\nkey to paint / key to preview, ms; ${KEYS_PER_BURST}-key bursts, ${BURSTS} per cell and round, ${ROUNDS} rounds`,
  );
  console.log(
    [
      "renderer",
      "what",
      "keys/s",
      "paint med",
      "paint p90",
      "last key med",
      "preview med",
      "preview p90",
    ].join(" | "),
  );
  const ordered = [...results.values()].sort(
    (a, b) => a.row.localeCompare(b.row) || a.rate - b.rate || a.renderer.localeCompare(b.renderer),
  );
  for (const entry of ordered) {
    console.log(
      [
        entry.renderer,
        entry.row,
        entry.rate,
        format(median(entry.paint)),
        format(percentile(entry.paint, 0.9)),
        format(median(entry.lastKey)),
        format(median(entry.preview)),
        format(percentile(entry.preview, 0.9)),
        format(median(entry.cpuApp)),
        format(median(entry.cpuEngine)),
      ].join(" | "),
    );
  }
  console.log(
    "\nundo of one field (Ctrl+Z to paint), ms, and memory of all the app's processes after typing, MB",
  );
  console.log(["renderer", "blocks", "undo med", "RSS", "PSS", "peak RSS so far"].join(" | "));
  for (const [key, latencies] of undo) {
    const [renderer, size] = key.split("|");
    const used = memory.get(key);
    console.log(
      [renderer, size, format(median(latencies)), format(used.rss), format(used.pss), format(used.peak)].join(
        " | ",
      ),
    );
  }
}

clearRendererEnvironment();
const projectFiles = new Map(SIZES.map((size) => [size, writeProjectFile(size)]));
const probe = startProbe();
console.log(`load average at start: ${loadAverage()}`);
try {
  for (let round = 0; round < ROUNDS; round++) {
    // Each round starts with the other renderer, so that neither always goes first.
    const order = round % 2 === 0 ? renderers : [...renderers].reverse();
    for (const renderer of order) {
      await measureRenderer(renderer, projectFiles, probe);
      console.log(`round ${round + 1}, ${renderer.name}: done (load average ${loadAverage()})`);
    }
  }
} finally {
  // What was measured before a failure is still worth seeing.
  report();
  probe.close();
}
