import { test } from "node:test";
import assert from "node:assert/strict";

import { createHistory, historyStepLimit, typingPauseMs } from "../../src/js/history.js";

// A history on a clock that the test moves by hand.
function historyAt(options = {}) {
  const clock = { ms: 0 };
  let changes = 0;
  const history = createHistory({ now: () => clock.ms, onChange: () => (changes += 1), ...options });
  return { history, clock, changes: () => changes };
}

function typed(controlId, before, after, index = 0) {
  return { index, path: ["text"], before, after, controlId, typing: true, announce: false };
}

function undoAll(history) {
  const steps = [];
  for (let step = history.takeUndoStep(); step; step = history.takeUndoStep()) {
    steps.push(step);
  }
  return steps;
}

test("typing into one control is one step until a pause, another control or a seal", () => {
  const cases = [
    ["keystrokes within the pause", (h, clock) => (clock.ms += typingPauseMs - 1), 1],
    ["a pause as long as the limit", (h, clock) => (clock.ms += typingPauseMs), 2],
    ["a sealed step on top", (h) => h.sealTopStep(), 2],
  ];
  for (const [name, between, stepCount] of cases) {
    const { history, clock } = historyAt();
    history.noteFieldChange(typed("a", "", "x"));
    between(history, clock);
    history.noteFieldChange(typed("a", "x", "xy"));
    const steps = undoAll(history);
    assert.equal(steps.length, stepCount, name);
    assert.deepEqual([steps.at(-1).before, steps[0].after], ["", "xy"], name);
  }

  const { history } = historyAt();
  history.noteFieldChange(typed("a", "", "x"));
  history.noteFieldChange(typed("b", "", "y"));
  history.noteFieldChange(typed("b", "y", "y", 1));
  history.noteFieldChange({ ...typed("b", "y", "yz"), typing: false });
  assert.deepEqual(
    undoAll(history).map((step) => step.controlId),
    ["b", "b", "a"],
    "another control and a change that is not typing start steps; an unchanged value none",
  );
});

test("a pause is counted from the end of a keystroke's handling, not its start", () => {
  const { history, clock } = historyAt();
  history.noteFieldChange(typed("a", "", "x"));
  clock.ms += typingPauseMs - 100;
  history.noteTypingHandled();
  clock.ms += typingPauseMs - 100;
  history.noteFieldChange(typed("a", "x", "xy"));
  assert.equal(undoAll(history).length, 1);
});

test("undo and redo move steps in order, and a new step drops the undone ones", () => {
  const { history, changes } = historyAt();
  assert.equal(history.takeUndoStep(), undefined);
  history.recordStep({ kind: "insert", index: 0 });
  history.recordStep({ kind: "insert", index: 1 });
  assert.equal(changes(), 2);
  assert.equal(history.takeUndoStep().index, 1);
  assert.deepEqual([history.canUndo(), history.canRedo()], [true, true]);
  assert.equal(history.takeRedoStep().index, 1);
  assert.equal(history.takeUndoStep().index, 1);
  history.recordStep({ kind: "remove", index: 0 });
  assert.equal(history.canRedo(), false);
  assert.deepEqual(
    undoAll(history).map((step) => step.kind),
    ["remove", "insert"],
  );
});

test("unsaved work is told by the step on top, across undo and dropped steps", () => {
  const { history } = historyAt({ stepLimit: 3 });
  assert.equal(history.hasUnsavedChanges(), false);
  history.recordStep({ kind: "swap", index: 0, target: 1 });
  assert.equal(history.hasUnsavedChanges(), true);
  history.markSaved(history.sealTopStep());
  history.recordStep({ kind: "swap", index: 0, target: 1 });
  assert.equal(history.hasUnsavedChanges(), true);
  history.takeUndoStep();
  assert.equal(history.hasUnsavedChanges(), false, "undone back to the saved step");

  for (let count = 0; count < 5; count += 1) {
    history.recordStep({ kind: "swap", index: 0, target: 1 });
  }
  assert.equal(undoAll(history).length, 3);
  assert.equal(history.hasUnsavedChanges(), true, "the saved step itself was dropped");
});

test("the oldest steps go past the step limit or the size of kept projects", () => {
  const { history } = historyAt();
  for (let count = 0; count < historyStepLimit + 10; count += 1) {
    history.recordStep({ kind: "insert", index: count });
  }
  const kept = undoAll(history);
  assert.equal(kept.length, historyStepLimit);
  assert.equal(kept.at(-1).index, 10);

  const project = (size) => "x".repeat(size);
  const small = historyAt({ snapshotBudget: 100 }).history;
  small.recordStep({ kind: "replace", before: project(20), after: project(20) });
  small.recordStep({ kind: "replace", before: project(20), after: project(20) });
  small.takeUndoStep();
  small.recordStep({ kind: "replace", before: project(20), after: project(20) });
  assert.equal(undoAll(small).length, 2, "an undone step dropped by a new one frees its size");

  const huge = historyAt({ snapshotBudget: 100 }).history;
  huge.recordStep({ kind: "field", before: "a", after: "b" });
  huge.recordStep({ kind: "replace", before: project(30), after: project(30) });
  huge.recordStep({ kind: "replace", before: project(60), after: project(60) });
  assert.deepEqual(
    undoAll(huge).map((step) => step.before.length),
    [60],
    "the step on top stays, however large",
  );
});
