// Benchmark of one keystroke in the real editor page: a 500-block project in
// Chromium, an input event in a paragraph's text area, and the time until
//   1. the preview source holds the new document (validation, generation, the
//      validation area and both preview elements written: the handler's own work);
//   2. the editor has painted the next frame (the page's layout, the long source
//      text included), for comparison;
//   3. the preview frame has loaded that document (parsing, print stylesheet, layout).
// Run: nice node bench/editor-input.bench.js
import { launchEditorBrowser, loadProject, openEditor } from "../tests/browser/support/editor-session.js";
import { mixedProject } from "./support/mixed-project.js";

const BLOCK_COUNT = 500;
const WARM_UP_KEYSTROKES = 10;
const MEASURED_KEYSTROKES = 60;
const GOAL_SOURCE_MS = 16;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// On a machine shared with other jobs the median carries their load; the fastest
// tenth comes closest to the handler's own work, to compare two versions.
function fastestTenth(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 10)];
}

// Runs inside the page: types one character per round into the text area and
// times the two moments. The handler runs synchronously inside dispatchEvent, so
// the source is up to date when dispatchEvent returns.
async function typeAndTime({ textareaId, keystrokes }) {
  // A task queued from an animation frame callback runs once that frame is painted.
  const nextFramePainted = () =>
    new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const textarea = document.getElementById(textareaId);
  const source = document.getElementById("html-preview-source");
  const frame = document.getElementById("html-preview-frame");
  const timings = [];
  for (let round = 0; round < keystrokes; round += 1) {
    const frameLoaded = new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
    textarea.value += "x";
    const start = performance.now();
    textarea.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: "x" }));
    const sourceUpdated = performance.now();
    if (!source.value.includes(`${textarea.value.slice(-10)}</p>`)) {
      throw new Error("the preview source did not follow the keystroke");
    }
    await nextFramePainted();
    const painted = performance.now();
    await frameLoaded;
    timings.push({ source: sourceUpdated - start, paint: painted - start, frame: performance.now() - start });
  }
  return { timings, documentLength: source.value.length };
}

const browser = await launchEditorBrowser();
try {
  const { page, pageErrors } = await openEditor(browser);
  const project = mixedProject(BLOCK_COUNT);
  const { blocks } = project;
  await loadProject(page, project);
  const middleParagraph = blocks.findIndex(
    (block, index) => index >= BLOCK_COUNT / 2 && block.type === "paragraph",
  );
  const textareaId = `block-${blocks[middleParagraph].id}-text`;
  await page.evaluate(typeAndTime, { textareaId, keystrokes: WARM_UP_KEYSTROKES });
  const { timings, documentLength } = await page.evaluate(typeAndTime, {
    textareaId,
    keystrokes: MEASURED_KEYSTROKES,
  });
  if (pageErrors.length > 0) {
    throw new Error(`page errors: ${pageErrors.join("; ")}`);
  }

  const sourceMedian = median(timings.map((t) => t.source));
  const paintMedian = median(timings.map((t) => t.paint));
  const frameMedian = median(timings.map((t) => t.frame));
  console.log(
    `${BLOCK_COUNT} blocks, document of ${documentLength} characters, ${MEASURED_KEYSTROKES} keystrokes`,
  );
  console.log(
    `input event -> preview source updated: median ${sourceMedian.toFixed(2)} ms (goal < ${GOAL_SOURCE_MS} ms)`,
  );
  console.log(
    `input event -> preview source updated: fastest tenth ${fastestTenth(timings.map((t) => t.source)).toFixed(2)} ms`,
  );
  console.log(`input event -> next frame painted:     median ${paintMedian.toFixed(2)} ms`);
  console.log(`input event -> preview frame loaded:   median ${frameMedian.toFixed(2)} ms`);
  process.exitCode = sourceMedian < GOAL_SOURCE_MS ? 0 : 1;
} finally {
  await browser.close();
}
