// Keys typed into one text field of the window, timed from the moment each
// key went out to the moment the X server drew it, and to the moment the
// preview frame had painted a document that holds it.
import { setTimeout as delay } from "node:timers/promises";

// Longer than any key has taken; a key not shown by then is an error.
export const KEY_TIMEOUT_MS = 120_000;

// Runs in the page: focuses the field with its caret hidden (so that only its
// text changes what the probe sees), with one "x" as its text when asked to
// reset it, and returns the strip through its first line with the ink's end
// after 0 to `maxKeys` more x's.
const prepareField = `
  const [id, maxKeys, reset] = args;
  const field = document.getElementById(id);
  field.style.caretColor = 'transparent';
  // In the middle of the view, clear of the work bar pinned to its top; the
  // strip is measured once the page has drawn the field where it now is.
  field.focus({ preventScroll: true });
  field.scrollIntoView({ block: 'center' });
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  if (reset) {
    field.value = 'x';
    field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: 'x' }));
  }
  field.setSelectionRange(field.value.length, field.value.length);
  const style = getComputedStyle(field);
  const px = (value) => parseFloat(value) || 0;
  const box = field.getBoundingClientRect();
  const left = box.left + px(style.borderLeftWidth) + px(style.paddingLeft);
  const right = box.right - px(style.borderRightWidth) - px(style.paddingRight);
  const lineHeight = style.lineHeight === 'normal' ? px(style.fontSize) * 1.2 : px(style.lineHeight);
  const lineTop = field.tagName === 'TEXTAREA'
    ? box.top + px(style.borderTopWidth) + px(style.paddingTop)
    : box.top + (box.height - lineHeight) / 2;
  const context = document.createElement('canvas').getContext('2d');
  context.font = [style.fontStyle, style.fontWeight, style.fontSize, style.fontFamily].join(' ');
  const x = Math.floor(left);
  const inkEnds = Array.from({ length: maxKeys + 1 },
    (_, count) => left - x + context.measureText(field.value + 'x'.repeat(count)).width);
  return {
    strip: { x, y: Math.round(lineTop + lineHeight * 0.25), width: Math.floor(right) - x, height: Math.max(2, Math.round(lineHeight * 0.5)) },
    inkEnds,
  };`;

// Runs in the page: notes when the preview frame has painted each document it
// loaded, and how many x's end the first paragraph that ends in one.
export const recordPreviewLoads = `
  window.__benchLoads = [];
  document.addEventListener('load', (event) => {
    if (event.target.tagName !== 'IFRAME') return;
    const html = event.target.srcdoc;
    let count = 0;
    for (let index = html.indexOf('x</p>'); index >= 0 && html[index] === 'x'; index--) count++;
    requestAnimationFrame(() => window.__benchLoads.push([performance.timeOrigin + performance.now(), count]));
  }, true);
  return true;`;

// Asks `condition` every `everyMs` until it gives a value. Asking the page
// costs the page time, so the page is asked less often than the probe; the
// times measured are taken where things happen, not here.
export async function until(condition, what, { timeoutMs = KEY_TIMEOUT_MS, everyMs = 50 } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out: ${typeof what === "function" ? what() : what}`);
    await delay(everyMs);
  }
}

export const PAGE_POLL = { everyMs: 250 };

// Focuses the field and has the probe watch it. `shows(count)` tells whether
// an ink column shows `count` typed keys or more.
export async function watchField({ editor, probe, windowId, fieldId, maxKeys, reset }) {
  const { strip, inkEnds } = await editor.run(prepareField, fieldId, maxKeys, reset);
  const shows = (count) => (column) => count === 0 || column >= (inkEnds[count - 1] + inkEnds[count]) / 2;
  probe.watch(windowId, strip);
  await until(
    () => probe.lastColumn() !== undefined && shows(0)(probe.lastColumn()) && !shows(1)(probe.lastColumn()),
    () => `the field as it was (strip ${JSON.stringify(strip)}, ink ${JSON.stringify(probe.inks)})`,
  );
  return { shows };
}

// Types `count` x's at `rate` keys a second into the watched field; returns
// each key's time to the screen (ms), and to the preview when `previewBase`
// (the x's the preview held before) is given.
export async function typeKeys({ editor, probe, shows, count, rate, previewBase }) {
  const sent = await probe.type(count, 1000 / rate);
  const paint = [];
  for (let key = 1; key <= count; key++) {
    const shown = await probe.inkWhen(shows(key), sent[key - 1], KEY_TIMEOUT_MS);
    if (shown === null) throw new Error(`key ${key} of ${count} never showed`);
    paint.push(shown - sent[key - 1]);
  }
  if (previewBase === undefined) return { paint, preview: [] };
  const loads = await until(
    () =>
      editor.run(
        `return window.__benchLoads.at(-1)?.[1] === args[0] && window.__benchLoads;`,
        previewBase + count,
      ),
    "the preview of the last key",
    PAGE_POLL,
  );
  const preview = sent.map((time, index) => {
    const shown = loads.find(([loaded, held]) => loaded >= time && held >= previewBase + index + 1);
    return shown[0] - time;
  });
  return { paint, preview };
}
