// Benchmark of undoing one field at 2,000 blocks in the real editor page in
// Chromium: a character typed into a paragraph, then "Cofnij" clicked, timed
// from the click to the end of its handler and to the next painted frame.
// Run: nice node bench/undo-field.bench.js
import { launchEditorBrowser, loadProject, openEditor } from "../tests/browser/support/editor-session.js";
import { mixedProject } from "./support/mixed-project.js";

const BLOCK_COUNT = 2000;
const WARM_UP_ROUNDS = 3;
const ROUNDS = 15;
const GOAL_MS = 50;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Runs inside the page. Each round types into a paragraph far down the list,
// lets the page settle, and undoes it; the undo must give the text back.
async function undoAndTime({ rounds }) {
  const nextFramePainted = () =>
    new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const textareas = document.querySelectorAll("#blocks-list textarea");
  const textarea = textareas[Math.floor(textareas.length / 2)];
  const original = textarea.value;
  const timings = [];
  for (let round = 0; round < rounds; round += 1) {
    textarea.focus();
    textarea.value += "x";
    textarea.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: "x" }));
    await nextFramePainted();
    const start = performance.now();
    document.getElementById("undo-button").click();
    const handled = performance.now();
    await nextFramePainted();
    timings.push({ handler: handled - start, paint: performance.now() - start });
    if (textarea.value !== original) {
      throw new Error("the undo did not give the text back");
    }
  }
  return timings;
}

const browser = await launchEditorBrowser();
try {
  const { page, pageErrors } = await openEditor(browser);
  // A load of this size takes long on a busy machine.
  page.setDefaultTimeout(180_000);
  await loadProject(page, mixedProject(BLOCK_COUNT));
  // Every card stands before the first undo.
  await page.waitForFunction(() => document.getElementById("blocks-progress").hidden);
  const timings = (await page.evaluate(undoAndTime, { rounds: WARM_UP_ROUNDS + ROUNDS })).slice(
    WARM_UP_ROUNDS,
  );
  const handler = median(timings.map((timing) => timing.handler));
  const paint = median(timings.map((timing) => timing.paint));
  console.log(`${BLOCK_COUNT} blocks, median of ${ROUNDS} undos of one field:`);
  console.log(`  click to end of handler: ${handler.toFixed(1)} ms`);
  console.log(`  click to next paint:     ${paint.toFixed(1)} ms`);
  console.log(`  goal: next paint within ${GOAL_MS} ms: ${paint <= GOAL_MS ? "met" : "NOT met"}`);
  if (pageErrors.length > 0) {
    throw new Error(`page errors: ${pageErrors.join("; ")}`);
  }
} finally {
  await browser.close();
}
