// The preview frame: shows the latest generated document without holding up
// the keyboard. The engine loads the frame on the editor's own thread, and a
// srcdoc reload of a long document takes far longer than a keystroke: while
// a load runs, no key is handled, and keys that wait can be overtaken by a
// click into another field. So at most one load is under way at a time, and
// while documents come faster than the frame loads them, none is loaded: each
// waits in a single slot, replacing the one before, until no newer one has come
// for as long as the last load took. A short document loads at every
// keystroke, as it always did. A long one (long-document.js) never loads at a
// keystroke: it waits for a pause in the typing, and for the frame to be on
// screen, as loading it where nobody sees it would only hold up the keys.
//
// Every srcdoc change reloads the frame at the top, so the frame's scroll
// position is taken before a reload and put back once the last one has ended.

import { isLongDocument } from "./long-document.js";
import { watchOnScreen } from "./on-screen.js";
import { askAgainForFailedImages } from "./preview-images.js";

// How long the keys must rest before a long document loads.
const typingPauseMs = 500;

export function createPreviewFrame(frame) {
  const now = () => performance.now();
  const frameOnScreen = watchOnScreen(frame, loadIfWaiting);
  let loadUnderWay = false;
  let loadStartedAt = 0;
  let lastLoadTook = 0;
  let waitingDocument = null;
  let lastArrivalAt = -Infinity;
  let quietTimer = null;

  function show(html) {
    keepScrollForReload();
    const arrivedAt = now();
    const keepsComing = arrivedAt - lastArrivalAt < lastLoadTook;
    lastArrivalAt = arrivedAt;
    waitingDocument = html;
    if (!loadUnderWay) {
      loadWhenQuiet(keepsComing || isLongDocument(html) ? quietStillOwed() : 0);
    }
  }

  // Loads the waiting document after `wait` ms, unless a newer one comes first.
  function loadWhenQuiet(wait) {
    clearTimeout(quietTimer);
    quietTimer = null;
    if (wait <= 0) {
      loadIfSeen();
      return;
    }
    quietTimer = setTimeout(() => loadWhenQuiet(quietStillOwed()), wait);
  }

  // How much longer no newer document must come before the waiting one loads.
  function quietStillOwed() {
    return quietNeeded() - (now() - lastArrivalAt);
  }

  function quietNeeded() {
    return isLongDocument(waitingDocument) ? Math.max(lastLoadTook, typingPauseMs) : lastLoadTook;
  }

  // A long document out of sight waits until the frame comes into view.
  function loadIfSeen() {
    if (isLongDocument(waitingDocument) && !frameOnScreen.isOnScreen()) {
      return;
    }
    startLoad();
  }

  function loadIfWaiting() {
    if (waitingDocument !== null && !loadUnderWay) {
      loadWhenQuiet(quietStillOwed());
    }
  }

  function startLoad() {
    const html = waitingDocument;
    waitingDocument = null;
    loadUnderWay = true;
    loadStartedAt = now();
    frame.srcdoc = html;
  }

  // A load also ends when a link followed inside the frame brings another page;
  // nothing is under way then, and nothing waits.
  function loadEnded() {
    if (loadUnderWay) {
      lastLoadTook = now() - loadStartedAt;
      askAgainForLoadedImages();
    }
    loadUnderWay = false;
    if (waitingDocument !== null) {
      loadWhenQuiet(quietStillOwed());
      return;
    }
    restoreScroll();
  }

  function askAgainForLoadedImages() {
    const view = sameOriginView();
    if (view) {
      askAgainForFailedImages(view.document, () => sameOriginView()?.document === view.document);
    }
  }

  // While a reload is under way the frame shows no real position yet, so the
  // one taken before the first of them stays the one to restore.
  let scrollToRestore = null;

  function keepScrollForReload() {
    scrollToRestore ??= currentScroll();
  }

  function restoreScroll() {
    const position = scrollToRestore;
    scrollToRestore = null;
    if (position) {
      sameOriginView()?.scrollTo(position.x, position.y);
      scrollNoted = position;
    }
  }

  // Reading the frame's position makes the engine lay out the whole editor first;
  // inside a keystroke that is the largest part of the work on a long project. A
  // user scrolls the frame only with the pointer over it or the focus inside it,
  // so the position is read live then, and otherwise the one noted when the
  // pointer left the frame or the focus came back to the editor still holds.
  // (The frame's own scroll events, or focus and blur on the frame element, would
  // be simpler, but WebKit delivers none of them to the editor from a frame that
  // may run no script.)
  let scrollNoted = { x: 0, y: 0 };
  let pointerOverFrame = false;

  function currentScroll() {
    const mayHaveScrolled = pointerOverFrame || document.activeElement === frame;
    return mayHaveScrolled ? readScroll() : scrollNoted;
  }

  function noteScroll() {
    scrollNoted = readScroll();
  }

  function trackPointer(event) {
    pointerOverFrame = event.type === "pointerenter";
    if (!pointerOverFrame) {
      noteScroll();
    }
  }

  // A link followed inside the preview can show a page of another origin, whose
  // position can be neither read nor set; contentDocument is null then.
  function sameOriginView() {
    return frame.contentDocument?.defaultView ?? null;
  }

  function readScroll() {
    const view = sameOriginView();
    return view ? { x: view.scrollX, y: view.scrollY } : { x: 0, y: 0 };
  }

  frame.addEventListener("load", loadEnded);
  frame.addEventListener("pointerenter", trackPointer);
  frame.addEventListener("pointerleave", trackPointer);
  document.addEventListener("focusin", noteScroll);

  return { show };
}
