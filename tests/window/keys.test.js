// Keys typed into the real window (trusted X events from xdotool) reach the
// page's text fields, Ctrl+Z and its redo keys included.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { setTimeout as delay } from "node:timers/promises";
import { openEditor } from "./support/editor-window.js";
import { findWindow, xdotool } from "./support/x-windows.js";

let editor;
before(async () => {
  editor = await openEditor();
});
after(() => editor?.close());

async function focusField(selector) {
  const window = await findWindow("^Orvelle$");
  xdotool("windowactivate", "--sync", window.id);
  await editor.run(`document.querySelector(args[0]).focus(); return true;`, selector);
}

function fieldValue(selector) {
  return editor.run(`return document.querySelector(args[0]).value;`, selector);
}

async function press(...keys) {
  xdotool("key", "--clearmodifiers", ...keys);
  await delay(300);
}

test("Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y typed into a text field undo and redo the project's steps", async () => {
  await focusField("#document-title");
  xdotool("type", "--delay", "40", "Raport");
  await editor.waitFor(`return document.getElementById('document-title').value === 'Raport';`);
  await delay(1200);
  xdotool("type", "--delay", "40", " roczny");
  await editor.waitFor(`return document.getElementById('document-title').value === 'Raport roczny';`);

  await press("ctrl+z");
  assert.equal(await fieldValue("#document-title"), "Raport");
  await press("ctrl+z");
  assert.equal(await fieldValue("#document-title"), "");
  await press("ctrl+shift+z");
  assert.equal(await fieldValue("#document-title"), "Raport");
  await press("ctrl+y");
  assert.equal(await fieldValue("#document-title"), "Raport roczny");
  const preview = await editor.run(`return document.getElementById('html-preview-source').value;`);
  assert.match(preview, /<title>Raport roczny<\/title>/);
});

test("Ctrl+Z in a block's text area undoes a block just added, wherever the focus is", async () => {
  await focusField('[data-add-block="paragraph"]');
  await press("Return");
  const cards = () => editor.run(`return document.querySelectorAll('#blocks-list > li.block-card').length;`);
  assert.equal(await cards(), 3);
  const focused = await editor.run(`return document.activeElement.id;`);
  assert.match(focused, /-align$/);
  await press("Tab", "Tab");
  xdotool("type", "--delay", "40", "Akapit");
  await editor.waitFor(`return document.activeElement.value === 'Akapit';`);
  await press("ctrl+z");
  assert.equal(await editor.run(`return document.activeElement.value;`), "");
  await press("ctrl+z");
  assert.equal(await cards(), 2);
});
