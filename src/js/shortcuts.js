// Keyboard shortcuts, as desktop applications have them. None fires while an
// operation waits for the host (`isBusy()`): its dialog may be open, or the
// host busy. `actions` holds the editor's undo, redo, newProject,
// openProject, saveProject, saveHtml and exportPdf.

export function createShortcutHandlers(actions, isBusy) {
  const shortcuts = [
    { key: "z", shift: false, run: actions.undo, repeats: true },
    { key: "z", shift: true, run: actions.redo, repeats: true },
    { key: "y", shift: false, run: actions.redo, repeats: true },
    { key: "n", shift: false, run: actions.newProject },
    { key: "o", shift: false, run: actions.openProject },
    { key: "s", shift: false, run: actions.saveProject },
    { key: "s", shift: true, run: actions.saveHtml },
    { key: "e", shift: false, run: actions.exportPdf },
  ];

  // For the capture phase, before a text field acts on the keys itself: the
  // project's history replaces the field's own, so the two never disagree.
  function handleShortcut(event) {
    if (!event.ctrlKey || event.altKey || event.metaKey) {
      return;
    }
    const key = String(event.key).toLowerCase();
    const shortcut = shortcuts.find(
      (candidate) => candidate.key === key && candidate.shift === event.shiftKey,
    );
    if (!shortcut) {
      return;
    }
    event.preventDefault();
    if (isBusy() || (event.repeat && !shortcut.repeats)) {
      return;
    }
    shortcut.run();
  }

  // Undo and redo asked for by the engine's own menus take the same road.
  function handleHistoryInput(event) {
    const run = { historyUndo: actions.undo, historyRedo: actions.redo }[event.inputType];
    if (run) {
      event.preventDefault();
      if (!isBusy()) {
        run();
      }
    }
  }

  return { handleShortcut, handleHistoryInput };
}
