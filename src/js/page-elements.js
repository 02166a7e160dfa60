// Small element builders that the editor's parts share.

export function createElement(tagName, className) {
  const element = document.createElement(tagName);
  if (className) {
    element.className = className;
  }
  return element;
}

export function createButton(text, className) {
  const button = createElement("button", className);
  button.type = "button";
  button.textContent = text;
  return button;
}
