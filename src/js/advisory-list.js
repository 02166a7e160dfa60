// The advisory list: content that passes every rule and still fails its
// readers. It stands beside the validation area, never inside it, and never
// blocks export. Each item offers a way to its field and "Pomiń".

import { reviewProject } from "./advisories.js";
import { createButton, createElement } from "./page-elements.js";

// `section` and `list` are the list's elements, `cardAt(index)` the card of the
// block at a 0-based position; `fallbackFocus` takes the focus once the last
// item is set aside; `controlId(block, suffix)` names a control of a block's
// form; `review` gives a project's advisories as reviewProject does;
// `focusField(control)` brings the focus to a control, or does nothing when
// there is none.
export function createAdvisoryList({
  section,
  list,
  cardAt,
  fallbackFocus,
  currentProject,
  controlId,
  focusField,
  review = reviewProject,
}) {
  // Set aside with "Pomiń" for as long as the window is open, and never saved:
  // an advisory stays away for its block and field while the field holds the
  // text it was set aside on.
  const dismissed = new Set();

  // Most keystrokes change no advisory: the list is then left as it stands,
  // which spares a long project the rebuilding of its items (and keeps a
  // focused button).
  let shownSummary = "[]";

  function render() {
    const project = currentProject();
    const shown = review(project)
      .map((advisory) => ({ advisory, key: advisoryKey(advisory, project) }))
      .filter(({ key }) => !dismissed.has(key));
    const summary = JSON.stringify(shown);
    if (summary === shownSummary) {
      return;
    }
    shownSummary = summary;
    section.hidden = shown.length === 0;
    list.replaceChildren(...shown.map(({ advisory, key }, index) => advisoryItem(advisory, key, index)));
  }

  function advisoryItem(advisory, key, index) {
    const message = createElement("p", "advisory-message");
    message.id = `advisory-${index}`;
    message.textContent = advisory.message;
    const hint = createElement("p", "helper-text");
    hint.textContent = advisory.hint;
    const goToField = createButton("Przejdź do pola", "small-button");
    goToField.addEventListener("click", () => focusField(advisoryControl(advisory)));
    const dismiss = createButton("Pomiń", "small-button");
    dismiss.addEventListener("click", () => dismissAdvisory(key, index));
    const actions = createElement("div", "advisory-actions");
    for (const button of [goToField, dismiss]) {
      // Many items share the two button texts; the message tells them apart.
      button.setAttribute("aria-describedby", message.id);
      actions.append(button);
    }
    const item = document.createElement("li");
    item.append(message, hint, actions);
    return item;
  }

  // The metadata input, or the control inside the block's own card (looked up
  // in the card, as loaded projects may repeat a block id).
  function advisoryControl(advisory) {
    if (advisory.position === 0) {
      return document.getElementById(`document-${advisory.field}`);
    }
    const card = cardAt(advisory.position - 1);
    const block = currentProject().blocks[advisory.position - 1];
    const id = controlId(block, fieldControlSuffix(advisory.field));
    return card?.querySelector(`#${CSS.escape(id)}`) ?? null;
  }

  // The focus stays in the list, on the advisory that took this one's place,
  // or goes to the fallback once none is left.
  function dismissAdvisory(key, index) {
    dismissed.add(key);
    render();
    const items = list.children;
    const next = items[Math.min(index, items.length - 1)];
    (next?.querySelector("button") ?? fallbackFocus).focus();
  }

  return { render };
}

// What tells one advisory from another across edits: its kind, the block's id
// (or the metadata), the field and the text the field holds now.
export function advisoryKey(advisory, project) {
  const owner = advisory.position === 0 ? project.metadata : project.blocks[advisory.position - 1];
  const ownerId = advisory.position === 0 ? "metadata" : owner.id;
  const text = advisory.field.split(".").reduce((record, name) => record?.[name], owner);
  return JSON.stringify([advisory.id, ownerId, advisory.field, text ?? null]);
}

// "alt" → "-alt", "noteText" → "-note-text", "columns.0" → "-column-0",
// "rows.1.2" → "-row-1-cell-2": the suffixes of the block forms' control ids.
export function fieldControlSuffix(field) {
  const [name, ...positions] = field.split(".");
  if (name === "rows") {
    return `-row-${positions[0]}-cell-${positions[1]}`;
  }
  if (name === "columns") {
    return `-column-${positions[0]}`;
  }
  return `-${name.replace(/[A-Z]/g, (capital) => `-${capital.toLowerCase()}`)}`;
}
