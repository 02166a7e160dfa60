import { test } from "node:test";
import assert from "node:assert/strict";

import { createShortcutHandlers } from "../../src/js/shortcuts.js";

const actionNames = ["undo", "redo", "newProject", "openProject", "saveProject", "saveHtml", "exportPdf"];

// Handlers whose actions note their names, and an event that notes whether the
// browser's own handling of it was stopped.
function handlersFor({ busy = false } = {}) {
  const ran = [];
  const actions = Object.fromEntries(actionNames.map((name) => [name, () => ran.push(name)]));
  return { ...createShortcutHandlers(actions, () => busy), ran };
}

function keyEvent(key, modifiers = {}) {
  const event = { key, ctrlKey: true, shiftKey: false, altKey: false, metaKey: false, repeat: false };
  return {
    ...event,
    ...modifiers,
    prevented: false,
    preventDefault() {
      this.prevented = true;
    },
  };
}

test("each shortcut runs its action and keeps the key from the page", () => {
  const cases = [
    [keyEvent("z"), "undo"],
    [keyEvent("Z", { shiftKey: true }), "redo"],
    [keyEvent("y"), "redo"],
    [keyEvent("n"), "newProject"],
    [keyEvent("O"), "openProject"],
    [keyEvent("s"), "saveProject"],
    [keyEvent("S", { shiftKey: true }), "saveHtml"],
    [keyEvent("e"), "exportPdf"],
  ];
  for (const [event, action] of cases) {
    const { handleShortcut, ran } = handlersFor();
    handleShortcut(event);
    assert.deepEqual([ran, event.prevented], [[action], true], `${event.key} ${event.shiftKey}`);
  }
});

test("other keys and other modifiers are left to the page", () => {
  const cases = [
    keyEvent("z", { ctrlKey: false }),
    keyEvent("z", { altKey: true }),
    keyEvent("z", { metaKey: true }),
    keyEvent("Y", { shiftKey: true }),
    keyEvent("x"),
    keyEvent("Dead"),
  ];
  for (const event of cases) {
    const { handleShortcut, ran } = handlersFor();
    handleShortcut(event);
    assert.deepEqual([ran, event.prevented], [[], false], JSON.stringify(event));
  }
});

test("a held key repeats undo and redo only, and nothing runs while an operation waits", () => {
  const { handleShortcut, ran } = handlersFor();
  for (const key of ["z", "y", "s", "n", "e"]) {
    handleShortcut(keyEvent(key, { repeat: true }));
  }
  assert.deepEqual(ran, ["undo", "redo"]);

  const busy = handlersFor({ busy: true });
  const event = keyEvent("z");
  busy.handleShortcut(event);
  busy.handleShortcut(keyEvent("s"));
  assert.deepEqual([busy.ran, event.prevented], [[], true]);
});

test("the engine's own undo and redo take the history's road", () => {
  const { handleHistoryInput, ran } = handlersFor();
  const typing = {
    inputType: "insertText",
    prevented: false,
    preventDefault() {
      this.prevented = true;
    },
  };
  handleHistoryInput(typing);
  const undo = {
    inputType: "historyUndo",
    preventDefault() {
      this.prevented = true;
    },
  };
  handleHistoryInput(undo);
  handleHistoryInput({ inputType: "historyRedo", preventDefault() {} });
  assert.deepEqual([ran, typing.prevented, undo.prevented], [["undo", "redo"], false, true]);

  const busy = handlersFor({ busy: true });
  const blocked = {
    inputType: "historyUndo",
    prevented: false,
    preventDefault() {
      this.prevented = true;
    },
  };
  busy.handleHistoryInput(blocked);
  assert.deepEqual([busy.ran, blocked.prevented], [[], true]);
});
