// Focus that the editor brings to a field comes with what tells the field
// apart: the window scrolls so that the field, its label and the title of its
// card (or the heading of its panel) are in view together, as far as the
// window holds them, the field first. The strip at the top that the work bar
// covers does not count as in view.

// Air kept between what is shown and the edges of the visible part, in pixels.
const edgeGap = 16;

export function focusInContext(field) {
  if (!field) {
    return;
  }
  field.focus({ preventScroll: true });
  scrollIntoViewWithContext(field);
}

function scrollIntoViewWithContext(field) {
  const band = visibleBand();
  let span = field.getBoundingClientRect();
  for (const part of contextOf(field)) {
    const wider = unite(span, part.getBoundingClientRect());
    if (wider.bottom - wider.top > band.bottom - band.top) {
      break;
    }
    span = wider;
  }
  // Down as far as the bottom needs, but never so far that the top goes out.
  const shift =
    span.top < band.top
      ? span.top - band.top
      : Math.max(0, Math.min(span.bottom - band.bottom, span.top - band.top));
  if (shift !== 0) {
    window.scrollBy(0, shift);
  }
}

// The label first, then the title: a label too far from its title to share
// the window with it still comes along.
function contextOf(field) {
  const label = field.labels?.[0] ?? null;
  const holder = field.closest(".block-card") ?? field.closest(".panel");
  const title = holder?.querySelector(".block-title, .panel-heading h2") ?? null;
  return [label, title].filter((part) => part !== null);
}

function unite(first, second) {
  return { top: Math.min(first.top, second.top), bottom: Math.max(first.bottom, second.bottom) };
}

// The page keeps its scroll padding at the work bar's height (app.css).
function visibleBand() {
  const coveredTop = parseFloat(getComputedStyle(document.documentElement).scrollPaddingTop) || 0;
  return { top: coveredTop + edgeGap, bottom: window.innerHeight - edgeGap };
}
