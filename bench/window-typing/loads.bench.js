// Loading big projects in the real window under Xvfb, next to Debian's
// WebKitGTK MiniBrowser showing the same generated document. For each size:
//   - orvelle, a fresh app each time, from the click on "Wczytaj projekt z JSON"
//     (the dialog answered at once): until the status line reports the load;
//     until the window has painted after it (usable: the first cards stand and
//     keys are taken); keys typed into the title at once, key to paint, at 8 a
//     second; until every card is built (the progress line gone); then, from a
//     scroll to the preview, until its frame has painted the document; the
//     peak of the resident memory of all the app's processes, sampled every
//     100 ms;
//   - MiniBrowser, started on a waiting page: from the moment it is sent to
//     the document until the document has painted after its load event; the
//     peak memory of all its processes.
// Run (see bench/README.md):
//   xvfb-run -a -s "-screen 0 1600x1200x24" nice node bench/window-typing/loads.bench.js
import { spawn } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { repoDir, scratchDir } from "../../tests/window/support/editor-window.js";
import { generateHtmlDocument } from "../../src/js/html-generator.js";
import { mixedProject } from "../support/mixed-project.js";
import { typeKeys, until, watchField } from "./keys.js";
import {
  clearRendererEnvironment,
  loadAverage,
  median,
  renderers,
  sampleMemory,
  startProbe,
  withEditor,
} from "./support.js";

const numbers = (text) => text.split(",").map(Number);
const ROUNDS = Number(process.env.ROUNDS ?? 2);
const SIZES = numbers(process.env.SIZES ?? "500,1000,2000,5000,10000");
const LOAD_TIMEOUT_MS = 300_000;
const KEYS_AFTER_LOAD = 6;
const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkitgtk-6.0/MiniBrowser";

// Runs in the page: clicks the load button and notes, on the page's clock,
// when the status reports the load, when the window has painted after that,
// and when the progress line of the cards has gone.
const startLoad = `
  const status = document.getElementById('status-message');
  const progress = document.getElementById('blocks-progress');
  const now = () => performance.timeOrigin + performance.now();
  const load = (window.__benchLoad = { clicked: now() });
  const noteWhenPainted = (name) => requestAnimationFrame(() => setTimeout(() => { load[name] = now(); }));
  new MutationObserver((changes, observer) => {
    if (!status.textContent.startsWith('Projekt został wczytany')) return;
    load.reported = now();
    noteWhenPainted('usable');
    observer.disconnect();
  }).observe(status, { childList: true, characterData: true, subtree: true });
  new MutationObserver((changes, observer) => {
    if (load.reported === undefined || !progress.hidden) return;
    noteWhenPainted('allCards');
    observer.disconnect();
  }).observe(progress, { attributes: true, attributeFilter: ['hidden'] });
  document.getElementById('load-project-button').click();
  return true;`;

// Runs in the page: brings the preview into view and notes when its frame has
// painted the document that the source area then holds.
const scrollToPreview = `
  const source = document.getElementById('html-preview-source');
  const frame = document.getElementById('html-preview-frame');
  const now = () => performance.timeOrigin + performance.now();
  const load = window.__benchLoad;
  frame.addEventListener('load', () => {
    if (frame.srcdoc !== source.value || load.previewPainted !== undefined) return;
    requestAnimationFrame(() => setTimeout(() => { load.previewPainted = now(); }));
  });
  load.scrolled = now();
  frame.scrollIntoView();
  return true;`;

// The page's main thread may be busy for longer than one driver request
// waits: a request that fails is asked again.
async function loadNoted(editor, name) {
  return until(
    async () => {
      try {
        return await editor.run(
          `const load = window.__benchLoad; return load[args[0]] !== undefined && load;`,
          name,
        );
      } catch {
        return false;
      }
    },
    `the load's ${name}`,
    { timeoutMs: LOAD_TIMEOUT_MS, everyMs: 250 },
  );
}

async function measureOrvelle(renderer, projectFile, probe) {
  return withEditor(renderer.env, async (editor, window) => {
    const sampler = sampleMemory(editor.appProcess());
    try {
      editor.answerDialog(projectFile);
      await editor.run(startLoad);
      await loadNoted(editor, "usable");
      const { shows } = await watchField({
        editor,
        probe,
        windowId: window.id,
        fieldId: "document-title",
        maxKeys: KEYS_AFTER_LOAD,
        reset: false,
      });
      const { paint } = await typeKeys({ editor, probe, shows, count: KEYS_AFTER_LOAD, rate: 8 });
      await loadNoted(editor, "allCards");
      await editor.run(scrollToPreview);
      const load = await loadNoted(editor, "previewPainted");
      await delay(1_000);
      const seconds = (from, to) => (load[to] - load[from]) / 1000;
      return {
        status: seconds("clicked", "reported"),
        usable: seconds("clicked", "usable"),
        allCards: seconds("clicked", "allCards"),
        preview: seconds("scrolled", "previewPainted"),
        firstKey: paint[0],
        laterKeys: median(paint.slice(1)),
        peakMiB: sampler.peak(),
      };
    } finally {
      sampler.stop();
    }
  });
}

// Serves the generated documents to MiniBrowser, with a page that waits to be
// sent to one and a beacon at the end of each document.
function startDocumentServer(documents) {
  const printCss = readFileSync(join(repoDir, "src", "css", "print.css"));
  const beacon =
    "<script>addEventListener('load', () => requestAnimationFrame(() => " +
    "setTimeout(() => fetch('/painted'))));</script>";
  const state = { pendingGo: null, sentAt: 0, painted: null };
  const server = createServer((request, response) => {
    const path = new URL(request.url, "http://localhost").pathname;
    if (path === "/start.html") {
      response.setHeader("content-type", "text/html; charset=utf-8");
      response.end(
        "<!doctype html><script>fetch('/go').then((r) => r.text()).then((u) => (location.href = u));</script>",
      );
    } else if (path === "/go") {
      state.pendingGo = response;
    } else if (path.startsWith("/document-")) {
      response.setHeader("content-type", "text/html; charset=utf-8");
      response.end(documents.get(Number(path.match(/\d+/)[0])) + beacon);
    } else if (path === "/css/print.css") {
      response.setHeader("content-type", "text/css; charset=utf-8");
      response.end(printCss);
    } else if (path === "/painted") {
      state.painted?.(Date.now());
      response.end();
    } else {
      response.statusCode = 404;
      response.end();
    }
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () => resolve({ server, state, port: server.address().port })),
  );
}

async function measureMiniBrowser(size, documentServer) {
  const { state, port } = documentServer;
  const browser = spawn(MINIBROWSER, [`http://127.0.0.1:${port}/start.html`], {
    stdio: "ignore",
    detached: true,
  });
  try {
    await until(() => state.pendingGo, "MiniBrowser's start page", { timeoutMs: 60_000 });
    // Let it settle as the app does before its click.
    await delay(2_000);
    const sampler = sampleMemory(browser.pid);
    const painted = new Promise((resolve) => (state.painted = resolve));
    const sentAt = Date.now();
    state.pendingGo.end(`/document-${size}.html`);
    state.pendingGo = null;
    const paintedAt = await Promise.race([painted, delay(LOAD_TIMEOUT_MS).then(() => null)]);
    if (paintedAt === null) throw new Error(`MiniBrowser never painted ${size} blocks`);
    await delay(1_000);
    return { seconds: (paintedAt - sentAt) / 1000, peakMiB: sampler.stop() };
  } finally {
    process.kill(-browser.pid, "SIGTERM");
    await delay(1_000);
  }
}

clearRendererEnvironment();
const renderer = renderers.find(({ name }) => name === (process.env.RENDERER ?? "default"));
const work = scratchDir("orvelle-bench-");
const documents = new Map();
const projectFiles = new Map();
for (const size of SIZES) {
  const project = mixedProject(size);
  projectFiles.set(size, join(work, `projekt-${size}.json`));
  writeFileSync(projectFiles.get(size), JSON.stringify(project));
  documents.set(size, generateHtmlDocument(project, "./css/print.css"));
}
const documentServer = await startDocumentServer(documents);
const probe = startProbe();
const results = { orvelle: new Map(), MiniBrowser: new Map() };
const note = (app, size, result) => results[app].set(size, [...(results[app].get(size) ?? []), result]);
console.log(`renderer: ${renderer.name}; load average at start: ${loadAverage()}`);
try {
  for (let round = 0; round < ROUNDS; round++) {
    for (const size of SIZES) {
      note("orvelle", size, await measureOrvelle(renderer, projectFiles.get(size), probe));
      note("MiniBrowser", size, await measureMiniBrowser(size, documentServer));
      console.log(`round ${round + 1}, ${size} blocks: done (load average ${loadAverage()})`);
    }
  }
} finally {
  probe.close();
  documentServer.server.close();
}

const column = (runs, name) => median(runs.map((run) => run[name]));
console.log(`\nmedians of ${ROUNDS} rounds; peak memory: sum of the RSS of all the app's processes`);
console.log(
  [
    "blocks",
    "status s",
    "usable s",
    "first key ms",
    "later keys ms",
    "all cards s",
    "preview in view s",
    "peak MB",
    "MiniBrowser s",
    "peak MB",
  ].join(" | "),
);
for (const size of SIZES) {
  const ours = results.orvelle.get(size);
  const theirs = results.MiniBrowser.get(size);
  console.log(
    [
      size,
      column(ours, "status").toFixed(2),
      column(ours, "usable").toFixed(2),
      Math.round(column(ours, "firstKey")),
      Math.round(column(ours, "laterKeys")),
      column(ours, "allCards").toFixed(2),
      column(ours, "preview").toFixed(2),
      Math.round(column(ours, "peakMiB")),
      column(theirs, "seconds").toFixed(2),
      Math.round(column(theirs, "peakMiB")),
    ].join(" | "),
  );
}
