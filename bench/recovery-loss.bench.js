// Loss benchmark of the recovery copy, in the real app under X: each run
// starts the app, types into the title field for a random time (trusted keys
// from xdotool, one every 50 ms), kills the app and its web processes with
// SIGKILL as soon as the typing ends, checks that the copy on disk is a whole
// project file, then starts the app again and restores the copy it offers.
// What is lost is the typed text missing from the restored title.
// Run: ORVELLE_BUILD_DIR=build xvfb-run -a -s "-screen 0 1600x1200x24" nice node bench/recovery-loss.bench.js [runs]
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { openEditor, scratchDir } from "../tests/window/support/editor-window.js";
import { killProcessTree } from "../tests/window/support/process-tree.js";
import { recoveryCopies } from "../tests/window/support/recovery-copies.js";
import { xdotool } from "../tests/window/support/x-windows.js";

const RUNS = Number(process.argv[2] ?? 100);
const KEY_INTERVAL_MS = 50;
const MIN_TYPING_MS = 500;
const MAX_TYPING_MS = 8_000;
const GOAL_LOST_MS = 2_000;

const stateHome = scratchDir("orvelle-loss-");
const env = { XDG_STATE_HOME: stateHome };
const stateDir = join(stateHome, "orvelle");

// A distinct letter pattern per run, so that a restored text tells its run.
function textToType(run, length) {
  const letters = "abcdefghijklmnopqrstuvwxyz";
  let text = `r${run}-`;
  while (text.length < length) text += letters[(run + text.length) % letters.length];
  return text.slice(0, length);
}

// Restores what the app offers at start; null when it offers nothing. The
// page asks the host for a copy as it starts, which a slow start delays: the
// offer is awaited for about 10 s.
async function restoreOffered(editor) {
  for (let attempt = 0; attempt < 100; attempt++) {
    const state = await editor.run(`
      const notice = document.getElementById('recovery-notice');
      return notice.hidden ? null : document.getElementById('recovery-notice-text').textContent;`);
    if (state?.startsWith("Znaleziono")) {
      return editor.run(`document.getElementById('restore-recovery-button').click();
        return document.getElementById('document-title').value;`);
    }
    if (state) throw new Error(`unexpected notice: ${state}`);
    await delay(100);
  }
  return null;
}

// How much of `held` a restored text keeps: all of it when the text goes on
// past it, its own length when it stops short, -1 when it is other text.
function keptOf(held, restored) {
  if (restored.startsWith(held)) return held.length;
  return held.startsWith(restored) ? restored.length : -1;
}

const results = [];
let pending = null; // what the previous run typed, waiting for the restart
for (let run = 0; run <= RUNS; run++) {
  const editor = await openEditor({ env });
  try {
    if (pending) {
      const restored = await restoreOffered(editor);
      // Measured against what the page held just before the kill: keys that
      // the machine had not yet delivered to the page are no copy's loss, and
      // keys delivered between that reading and the kill may be restored too.
      const held = pending.pageHeld;
      const kept = restored === null ? -1 : keptOf(held, restored);
      const lostKeys = kept < 0 ? held.length : held.length - kept;
      const result = {
        run: pending.run,
        typingMs: Math.round(pending.typingMs),
        sentKeys: pending.text.length,
        heldKeys: held.length,
        restoredKeys: restored === null ? -1 : restored.length,
        wholeCopy: pending.wholeCopy,
        recovered: kept >= 0 && restored !== "",
        lostMs: lostKeys * KEY_INTERVAL_MS,
      };
      results.push(result);
      // One line a run, so that an interrupted benchmark still tells what it saw.
      console.log(JSON.stringify(result));
      // A clean start: the first new project keeps the restored work's copy,
      // the second, over nothing unsaved, removes it.
      await editor.run(`const button = document.getElementById('new-project-button');
        button.click(); button.click(); return true;`);
    }
    if (run === RUNS) break;

    const typingMs = MIN_TYPING_MS + Math.random() * (MAX_TYPING_MS - MIN_TYPING_MS);
    const text = textToType(run, Math.max(1, Math.round(typingMs / KEY_INTERVAL_MS)));
    const window = await editor.window();
    const pid = Number(xdotool("getwindowpid", window.id).trim());
    await editor.run(`document.getElementById('document-title').focus(); return true;`);
    xdotool("windowfocus", "--sync", window.id);
    xdotool("type", "--delay", String(KEY_INTERVAL_MS), text);
    const pageHeld = await editor.run(`return document.getElementById('document-title').value;`);
    killProcessTree(pid);
    // Every copy on disk is whole (there is none before the first store).
    const whole = recoveryCopies(stateDir).every((copy) => {
      try {
        JSON.parse(readFileSync(copy, "utf8"));
        return true;
      } catch {
        return false;
      }
    });
    pending = { run, text, typingMs, pageHeld, wholeCopy: whole };
  } finally {
    await editor.close();
  }
  process.stderr.write(`run ${run}/${RUNS}\r`);
}

const recovered = results.filter((result) => result.recovered).length;
const torn = results.filter((result) => !result.wholeCopy).length;
const lost = results.map((result) => result.lostMs).sort((a, b) => a - b);
const typingLongerThanGoal = results.filter((result) => result.typingMs > GOAL_LOST_MS);
console.log(
  `${results.length} runs, typing ${MIN_TYPING_MS}-${MAX_TYPING_MS} ms at one key per ${KEY_INTERVAL_MS} ms`,
);
console.log(
  `recovered: ${recovered} of ${results.length} (of those typing over ${GOAL_LOST_MS} ms: ` +
    `${typingLongerThanGoal.filter((result) => result.recovered).length} of ${typingLongerThanGoal.length})`,
);
console.log(`torn copies on disk after the kill: ${torn}`);
console.log(
  `typing lost: median ${lost[Math.floor(lost.length / 2)]} ms, most ${lost.at(-1)} ms (goal <= ${GOAL_LOST_MS} ms)`,
);
process.exitCode = torn === 0 && lost.at(-1) <= GOAL_LOST_MS ? 0 : 1;
