// The project's change history. Every change is one step that keeps the values
// before and after it, addressed by the block's position. Steps are undone and
// redone strictly in order, so a step always finds the project exactly as it
// left it and positions stay true. The history only keeps the steps: the
// editor applies them. No step may share a changeable record with the project.

// Past this many steps the oldest go.
export const historyStepLimit = 250;
// Consecutive input into one field is one step until the typing pauses this long.
export const typingPauseMs = 1000;
// Whole projects kept by "Nowy projekt" and loads can be large: past this many
// characters the oldest steps go, even below the step limit.
export const historySnapshotBudget = 16_000_000;

// `onChange()` runs after every change of the steps, undo and redo excepted:
// the editor calls it itself once it has applied the step. `now()` is the
// clock that measures typing pauses, in milliseconds.
export function createHistory({
  onChange = () => {},
  now = () => performance.now(),
  stepLimit = historyStepLimit,
  snapshotBudget = historySnapshotBudget,
  pauseMs = typingPauseMs,
} = {}) {
  const done = [];
  let undone = [];
  let lastStepId = 0;
  // The step that the oldest kept step followed, once older ones were dropped.
  let floorStepId = 0;
  // The step after which the project was last created, loaded or saved.
  let savedStepId = 0;
  let snapshotChars = 0;

  function topStepId() {
    return done.at(-1)?.id ?? floorStepId;
  }

  function recordStep(step) {
    lastStepId += 1;
    done.push({ ...step, id: lastStepId });
    snapshotChars += snapshotSize(step);
    for (const dropped of undone) {
      snapshotChars -= snapshotSize(dropped);
    }
    undone = [];
    trim();
    onChange();
  }

  function trim() {
    while (done.length > 1 && (done.length > stepLimit || snapshotChars > snapshotBudget)) {
      const dropped = done.shift();
      floorStepId = dropped.id;
      snapshotChars -= snapshotSize(dropped);
    }
  }

  // A change of one value ({ index, path, before, after, controlId, typing,
  // announce }). Typing into the control of the step on top joins that step.
  // O(1): it runs on every keystroke.
  function noteFieldChange(change) {
    if (Object.is(change.before, change.after)) {
      return;
    }
    const at = now();
    const top = done.at(-1);
    if (change.typing && top && continuesTyping(top, change, at)) {
      top.after = change.after;
      top.at = at;
      onChange();
      return;
    }
    recordStep({ kind: "field", ...change, at });
  }

  function continuesTyping(step, change, at) {
    return (
      step.kind === "field" &&
      step.typing &&
      !step.sealed &&
      step.index === change.index &&
      step.controlId === change.controlId &&
      at - step.at < pauseMs
    );
  }

  // A pause is time in which the user typed nothing, not time the page spent on
  // the last keystroke: the step's clock restarts when its handling ends.
  function noteTypingHandled() {
    const top = done.at(-1);
    if (top?.typing) {
      top.at = now();
    }
  }

  // No later typing joins the step now on top. Returns its id.
  function sealTopStep() {
    const top = done.at(-1);
    if (top) {
      top.sealed = true;
    }
    return topStepId();
  }

  // Moves the step on top of one list onto the other and returns it, or
  // nothing when there is none to move.
  function moveStep(from, to) {
    const step = from.pop();
    if (step) {
      to.push(step);
    }
    return step;
  }

  return {
    topStepId,
    recordStep,
    noteFieldChange,
    noteTypingHandled,
    sealTopStep,
    takeUndoStep: () => moveStep(done, undone),
    takeRedoStep: () => moveStep(undone, done),
    canUndo: () => done.length > 0,
    canRedo: () => undone.length > 0,
    markSaved: (stepId) => {
      savedStepId = stepId;
    },
    hasUnsavedChanges: () => topStepId() !== savedStepId,
  };
}

function snapshotSize(step) {
  return step.kind === "replace" ? step.before.length + step.after.length : 0;
}
