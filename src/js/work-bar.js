// The work bar stays at the top of the window while the page scrolls, so that
// the status of the last operation, "Cofnij" and "Ponów", the unsaved mark and
// the recovery copy's notice are in view however far down the user works. The
// history and the notice live in the bar alone; the status is the status
// line's, which stays in the validation panel and is the one announced: the
// bar shows a copy.

// `bar` is the bar, `statusMirror` its copy of the status line `statusLine`.
export function createWorkBar({ bar, statusMirror, statusLine }) {
  // The copy is drawn from an attribute (app.css), so that assistive
  // technology reads the status once, from the status line, and the page's
  // text holds it once.
  function showStatus(message, isError) {
    statusMirror.dataset.status = message;
    statusMirror.classList.toggle("is-error", isError);
  }

  // Whatever the page scrolls into view, focus included, stops below the bar.
  const keepScrollPaddingAtBarHeight = new ResizeObserver(() => {
    document.documentElement.style.setProperty("--work-bar-height", `${bar.offsetHeight}px`);
  });
  keepScrollPaddingAtBarHeight.observe(bar);

  showStatus(statusLine.textContent, false);
  return { showStatus };
}
