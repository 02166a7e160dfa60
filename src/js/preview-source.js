// The preview's source area: the generated document as text. Writing a long
// document into a text area makes the engine lay out all of its text, which
// costs far more than a keystroke may. So a long document is written after the
// keystroke, once the engine has drawn the key and found the area on screen,
// or when the area comes into view or takes the focus (a keyboard user may
// reach it without scrolling); keys that come faster than that skip to the
// latest document. A short one is written at every keystroke, as it always was.

import { isLongDocument } from "./long-document.js";
import { watchOnScreen } from "./on-screen.js";

export function createPreviewSource(area) {
  let unwritten = null;
  const areaOnScreen = watchOnScreen(area, writeUnwritten);
  area.addEventListener("focus", writeUnwritten);

  function show(html) {
    unwritten = html;
    if (!isLongDocument(html) || document.activeElement === area) {
      writeUnwritten();
      return;
    }
    areaOnScreen.askAgain();
  }

  function writeUnwritten() {
    if (unwritten !== null) {
      area.value = unwritten;
      unwritten = null;
    }
  }

  return { show };
}
