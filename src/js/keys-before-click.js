// Keys typed before a click belong where the focus was when they were typed.
// The engine hands keys and pointer presses to the page through two separate
// queues, so while the page is busy a click can overtake keys typed before it
// and those keys would land in the field clicked later. Every event carries
// the time it was made, though: a key made before the last press is put into
// the text field that had the focus at that press, where its caret was then.
// Keys made after the press, and any key while nothing was overtaken, take
// the engine's own way.

// Text fields whose value a typed key edits and whose text can be replaced in
// place (setRangeText throws on email and number fields).
const textInputTypes = new Set(["text", "search", "url", "tel", "password"]);

function isTextField(element) {
  return (
    element instanceof HTMLTextAreaElement ||
    (element instanceof HTMLInputElement && textInputTypes.has(element.type))
  );
}

function isEditable(field) {
  return field.isConnected && !field.disabled && !field.readOnly;
}

// The edit a key makes in a text field, or null for a key that makes none
// here (moves, shortcuts, keys that compose a character, Tab).
function editOf(event, field) {
  if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing) {
    return null;
  }
  if ([...event.key].length === 1) {
    return { inputType: "insertText", text: event.key };
  }
  if (event.key === "Enter" && field instanceof HTMLTextAreaElement) {
    return { inputType: "insertLineBreak", text: "\n" };
  }
  if (event.key === "Backspace") {
    return { inputType: "deleteContentBackward", text: "", reach: -1 };
  }
  if (event.key === "Delete") {
    return { inputType: "deleteContentForward", text: "", reach: 1 };
  }
  return null;
}

// Applies `edit` to `place` ({ field, start, end }) as typing would, moves the
// place's caret after it, and tells the editor through an input event.
function applyEdit(place, edit) {
  const { field } = place;
  let { start, end } = place;
  if (start === end && edit.reach === -1) {
    start = Math.max(0, start - 1);
  } else if (start === end && edit.reach === 1) {
    end = Math.min(field.value.length, end + 1);
  }
  field.setRangeText(edit.text, start, end, "end");
  place.start = place.end = start + edit.text.length;
  const data = edit.inputType === "insertText" ? edit.text : null;
  field.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: edit.inputType, data }));
}

export function keepKeysBeforeClicks(root = document) {
  // Where typing went at the last pointer press: the time of the press and
  // the focused text field with its selection then (no field: null).
  let lastPress = { time: -Infinity, place: null };

  root.addEventListener(
    "mousedown",
    (event) => {
      const focused = document.activeElement;
      const place = isTextField(focused)
        ? { field: focused, start: focused.selectionStart, end: focused.selectionEnd }
        : null;
      lastPress = { time: event.timeStamp, place };
    },
    true,
  );

  root.addEventListener(
    "keydown",
    (event) => {
      const { place } = lastPress;
      if (event.timeStamp >= lastPress.time || place === null || !isEditable(place.field)) {
        return;
      }
      const edit = editOf(event, place.field);
      if (edit === null) {
        return;
      }
      event.preventDefault();
      event.stopImmediatePropagation();
      applyEdit(place, edit);
    },
    true,
  );
}
