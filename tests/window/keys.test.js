// Keys typed into the real window (trusted X events from xdotool) reach the
// page's text fields, Ctrl+Z and its redo keys included. The engine's own
// undo in text fields does nothing here: the page's history answers the keys.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { typingPauseMs } from "../../src/js/history.js";
import { openEditor } from "./support/editor-window.js";
import { xdotool } from "./support/x-windows.js";

let editor;
before(async () => {
  editor = await openEditor();
  // Every key released in the page, so that a test knows when a key pressed
  // has been handled; and a clock of the page's own that a test can move on,
  // so that a pause in typing takes no time.
  await editor.run(`
    window.releasedKeys = [];
    document.addEventListener('keyup', (event) => releasedKeys.push(event.key.toLowerCase()), true);
    const realNow = performance.now.bind(performance);
    let skipped = 0;
    performance.now = () => realNow() + skipped;
    window.skipTime = (milliseconds) => { skipped += milliseconds; };
    return true;`);
});
after(() => editor?.close());

async function focusField(selector) {
  const window = await editor.window();
  xdotool("windowfocus", "--sync", window.id);
  await editor.waitFor(`return document.hasFocus();`);
  await editor.run(`document.querySelector(args[0]).focus(); return true;`, selector);
}

const focusedValue = () => editor.run(`return document.activeElement.value;`);

async function typeAndWait(text, expected) {
  xdotool("type", "--delay", "40", text);
  await editor.waitFor(`return document.activeElement.value === args[0];`, expected);
}

// Presses `keys` and gives the focused field's value once the page has seen
// the last key released.
async function press(keys) {
  const releasedBefore = await editor.run(`return releasedKeys.length;`);
  xdotool("key", "--clearmodifiers", keys);
  await editor.waitFor(
    `return releasedKeys.slice(args[0]).includes(args[1]);`,
    releasedBefore,
    keys.split("+").at(-1),
  );
  return focusedValue();
}

// Presses `keys` until the focused field shows `wanted`. A burst of typing is
// one step only while the page keeps up with it: on a loaded machine it may be
// kept as several. Returns every value seen.
async function pressUntil(keys, wanted) {
  const seen = [];
  for (let count = 0; count < 20 && seen.at(-1) !== wanted; count++) {
    seen.push(await press(keys));
  }
  return seen;
}

test("Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y typed into a text field undo and redo the project's steps", async () => {
  await focusField("#document-title");
  await typeAndWait("Raport", "Raport");
  // A pause ends a step.
  await editor.run(`skipTime(args[0]); return true;`, typingPauseMs);
  await typeAndWait(" roczny", "Raport roczny");

  const isStepOf = (values) => values.every((value) => "Raport roczny".startsWith(value));
  const undone = await pressUntil("ctrl+z", "");
  assert.ok(isStepOf(undone) && undone.includes("Raport"), undone.join("|"));
  const redone = await pressUntil("ctrl+shift+z", "Raport");
  assert.ok(isStepOf(redone), redone.join("|"));
  assert.equal((await pressUntil("ctrl+y", "Raport roczny")).at(-1), "Raport roczny");
  const preview = await editor.run(`return document.getElementById('html-preview-source').value;`);
  assert.match(preview, /<title>Raport roczny<\/title>/);
});

test("Ctrl+Z in a block's text area undoes the typing there, then the block just added", async () => {
  await focusField('[data-add-block="paragraph"]');
  xdotool("key", "Return");
  const cards = () => editor.run(`return document.querySelectorAll('#blocks-list > li.block-card').length;`);
  await editor.waitFor(`return document.querySelectorAll('#blocks-list > li.block-card').length === 3;`);
  assert.match(await editor.run(`return document.activeElement.id;`), /-text$/);
  await typeAndWait("Akapit", "Akapit");
  assert.equal((await pressUntil("ctrl+z", "")).at(-1), "");
  await press("ctrl+z");
  assert.equal(await cards(), 2);
});

test("keys alone add a heading and type its text, then add a paragraph below it and type there", async () => {
  const window = await editor.window();
  xdotool("windowfocus", "--sync", window.id);
  xdotool("key", "--clearmodifiers", "ctrl+n");
  await editor.waitFor(
    `return document.getElementById('status-message').textContent === 'Utworzono nowy projekt.';`,
  );
  const focusedIn = () =>
    editor.run(`
      const active = document.activeElement;
      const card = active.closest('#blocks-list > li');
      return { card: [...card.parentElement.children].indexOf(card), id: active.id.slice(('block-' + card.dataset.blockId).length) };`);

  await editor.tabTo('[data-add-block="heading"]');
  xdotool("key", "Return");
  await editor.waitFor(`return document.querySelectorAll('#blocks-list > li.block-card').length === 3;`);
  assert.deepEqual(await focusedIn(), { card: 2, id: "-text" });
  await typeAndWait("Wstep", "Wstep");

  // The new card's own way to add a block below it: open the choice, pass
  // "Nagłówek", take "Akapit".
  await editor.tabTo("#blocks-list > li:nth-child(3) .block-insert > button");
  xdotool("key", "Return");
  await editor.waitFor(`return document.activeElement.getAttribute('aria-expanded') === 'true';`);
  xdotool("key", "Tab", "Tab", "Return");
  await editor.waitFor(`return document.querySelectorAll('#blocks-list > li.block-card').length === 4;`);
  assert.deepEqual(await focusedIn(), { card: 3, id: "-text" });
  await typeAndWait("Tresc akapitu", "Tresc akapitu");

  const result = await editor.run(`return {
    titles: [...document.querySelectorAll('#blocks-list .block-title')].map((title) => title.textContent),
    status: document.getElementById('status-message').textContent,
    source: document.getElementById('html-preview-source').value,
  };`);
  assert.deepEqual(result.titles, ["1. Nagłówek", "2. Akapit", "3. Nagłówek", "4. Akapit"]);
  assert.equal(result.status, "Dodano blok: Akapit.");
  const heading = result.source.indexOf(">Wstep</h2>");
  assert.ok(heading > 0 && heading < result.source.indexOf(">Tresc akapitu</p>"));
});
