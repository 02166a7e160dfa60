// Memory cost of the project's history: the real page in Chromium with a
// 500-block project, then 200 steps, alternately a burst of typing (ten input
// events in one paragraph, one step) and a move of a card. The JavaScript heap
// is measured after a forced collection before and after the steps; the
// project itself grows only by the typed words, so the difference is what the
// history keeps. Beside it, what whole-project snapshots would cost instead.
// Run: nice node bench/history-memory.bench.js
import { launchEditorBrowser, loadProject, openEditor } from "../tests/browser/support/editor-session.js";
import { mixedProject } from "./support/mixed-project.js";

const BLOCK_COUNT = 500;
const STEPS = 200;
const KEYSTROKES_PER_TYPING_STEP = 10;

// The test bridge keeps a copy of every call's argument, the recovery copies
// included; those copies are the harness's memory, not the page's.
async function heapUsed(page, client) {
  await new Promise((resolve) => setTimeout(resolve, 1_500));
  await page.evaluate(() => {
    const recorder = window.__bridgeRecorder;
    for (const calls of [recorder.calls, recorder.recoveryCalls]) calls?.splice(0);
  });
  await client.send("HeapProfiler.collectGarbage");
  await client.send("HeapProfiler.collectGarbage");
  return (await client.send("Runtime.getHeapUsage")).usedSize;
}

// Runs in the page: one step of typing into the paragraph at `position`, or
// one move of the card at `position`.
function takeStep({ kind, position, keystrokes }) {
  const card = document.querySelectorAll("#blocks-list > li")[position];
  if (kind === "move") {
    card.querySelector('[data-action="move-down"]').click();
    return;
  }
  const textarea = card.querySelector("textarea");
  for (let key = 0; key < keystrokes; key++) {
    textarea.value += key === 0 ? " s" : "x";
    textarea.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText" }));
  }
}

const browser = await launchEditorBrowser();
try {
  const { page, pageErrors } = await openEditor(browser);
  const project = mixedProject(BLOCK_COUNT);
  await loadProject(page, project);
  const client = await page.context().newCDPSession(page);
  const projectJsonLength = JSON.stringify(project).length;
  const paragraphs = project.blocks.flatMap((block, index) => (block.type === "paragraph" ? [index] : []));

  const before = await heapUsed(page, client);
  for (let step = 0; step < STEPS; step++) {
    const kind = step % 2 === 0 ? "typing" : "move";
    // Moves take cards from the first half down one place; typing goes to a
    // different paragraph each time, so that every burst is a step of its own.
    const position = kind === "move" ? (step * 7) % (BLOCK_COUNT / 2) : paragraphs[step % paragraphs.length];
    await page.evaluate(takeStep, { kind, position, keystrokes: KEYSTROKES_PER_TYPING_STEP });
  }
  const after = await heapUsed(page, client);
  const undoable = await page.evaluate(() => {
    const undo = document.getElementById("undo-button");
    let count = 0;
    while (undo && !undo.disabled && count < 1000) {
      undo.click();
      count += 1;
    }
    return count;
  });
  if (pageErrors.length > 0) {
    throw new Error(`page errors: ${pageErrors.join("; ")}`);
  }

  const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;
  console.log(
    `${BLOCK_COUNT} blocks (project JSON ${kib(projectJsonLength)}), ${STEPS} steps, ${undoable} undoable`,
  );
  console.log(`JS heap before the steps: ${kib(before)}, after: ${kib(after)}`);
  console.log(
    `history's cost: ${kib(after - before)} (${((after - before) / STEPS).toFixed(0)} bytes a step)`,
  );
  console.log(`whole-project snapshots would keep about ${kib(projectJsonLength * STEPS)} of JSON text`);
} finally {
  await browser.close();
}
