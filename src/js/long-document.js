// A document long enough that writing it into the page costs more than a
// keystroke may: the preview shows it only where it can be seen, and only once
// typing pauses. Short documents follow every keystroke.

const longDocumentLength = 40_000;

export function isLongDocument(html) {
  return html.length > longDocumentLength;
}
