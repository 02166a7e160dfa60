// The status line: the outcome of the last operation, in the normal look or
// the error look. A text too long to read there (a renderer's whole error
// output can run to megabytes) is shown cut short, so that the line and what
// it announces stay readable, and the whole text waits, closed, in the
// disclosure below the line.

export const shownStatusLength = 1000;

// At most `length` UTF-16 units, never half of a surrogate pair.
function cutShort(text, length) {
  const end = /[\uD800-\uDBFF]/.test(text[length - 1]) ? length - 1 : length;
  return text.slice(0, end);
}

export function createStatusLine({ line, whole, wholeText }) {
  function show(message, isError = false) {
    const isLong = message.length > shownStatusLength;
    line.textContent = isLong
      ? `${cutShort(message, shownStatusLength)}… (skrócono, całość poniżej)`
      : message;
    line.style.background = isError ? "var(--danger-soft)" : "var(--success-soft)";
    line.style.color = isError ? "var(--danger)" : "inherit";
    wholeText.textContent = isLong ? message : "";
    whole.open = false;
    whole.hidden = !isLong;
  }
  return { show };
}
