// At the foot of each block card: a way to add a block of a chosen type right
// below it. A button opens the choice of types, one button a type; the choice
// is built only when opened, and goes with the card at the next rebuild.

import { blockTypeLabels } from "./default-project.js";
import { createButton, createElement } from "./page-elements.js";

// `insert(type)` adds the chosen block.
export function createInsertBelowControl(insert) {
  const control = createElement("div", "block-insert");
  const toggle = createButton("Dodaj blok poniżej", "small-button");
  toggle.setAttribute("aria-expanded", "false");
  let choice = null;

  function open() {
    choice = typeChoice(insert);
    // Escape closes the choice and gives the focus back to the button that opened it.
    choice.addEventListener("keydown", (event) => {
      if (event.key === "Escape") {
        close();
        toggle.focus();
      }
    });
    control.append(choice);
    toggle.setAttribute("aria-expanded", "true");
    // Opened at the window's bottom edge, the choice would unfold out of sight.
    choice.scrollIntoView({ block: "nearest" });
  }

  function close() {
    choice.remove();
    choice = null;
    toggle.setAttribute("aria-expanded", "false");
  }

  toggle.addEventListener("click", () => (choice ? close() : open()));
  control.append(toggle);
  return control;
}

function typeChoice(insert) {
  const choice = createElement("div", "block-insert-types");
  choice.setAttribute("role", "group");
  choice.setAttribute("aria-label", "Rodzaj nowego bloku");
  for (const [type, label] of Object.entries(blockTypeLabels)) {
    const button = createButton(label, "small-button");
    button.addEventListener("click", () => insert(type));
    choice.append(button);
  }
  return choice;
}
