// Fast typing in the real window, then a click into another field: every key
// stays in the field that had the focus when it was typed. The engine queues
// keys and pointer events apart, so a click can overtake keys that a busy page
// has not handled yet and send them into the field clicked later.
import { test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { openEditor, scratchDir } from "./support/editor-window.js";
import { xdotool } from "./support/x-windows.js";
import { mixedProject } from "../../bench/support/mixed-project.js";

const TITLE = "Sprawozdanie z posiedzenia zarzadu w dniu 12 marca 2025 roku.";
const AUTHOR = "Jan";
// 12 keys a second.
const KEY_DELAY_MS = 83;
const CLICK_AFTER_LAST_KEY_MS = 300;

function writeLongProject() {
  const project = mixedProject(500);
  project.metadata.title = "";
  const file = join(scratchDir(), "dlugi.json");
  writeFileSync(file, JSON.stringify(project));
  return file;
}

async function clickInto(editor, selector) {
  const [x, y] = await editor.screenPoint(selector);
  xdotool("mousemove", "--sync", x, y, "click", 1);
}

const fieldValues = (editor) =>
  editor.run(`return {
    title: document.getElementById('document-title').value,
    author: document.getElementById('document-author').value,
  };`);

// Every key has reached the page once the two fields hold as many characters
// as were typed, in whichever field each landed.
async function valuesOnceAllKeysLanded(editor) {
  const typed = TITLE.length + AUTHOR.length;
  return editor.waitFor(
    `const title = document.getElementById('document-title').value;
     const author = document.getElementById('document-author').value;
     return title.length + author.length >= args[0] && { title, author };`,
    typed,
  );
}

const cases = [
  { name: "the default project", projectFile: null },
  { name: "a loaded project of 500 blocks", projectFile: writeLongProject },
];

for (const { name, projectFile } of cases) {
  test(`on ${name}, 61 keys at 12 a second and a click into "Autor" 0.3 s later: each key in its field`, async () => {
    const editor = await openEditor();
    try {
      if (projectFile) {
        editor.answerDialog(projectFile());
        assert.equal(await editor.clickForStatus("#load-project-button"), "Projekt został wczytany.");
      }
      // The window of a test before may still be closing, over this one.
      const window = await editor.window();
      xdotool("windowraise", window.id);
      xdotool("windowfocus", "--sync", window.id);
      await clickInto(editor, "#document-title");
      await editor.waitFor(`return document.activeElement.id === 'document-title';`);

      xdotool("type", "--delay", KEY_DELAY_MS, TITLE);
      // The user's own pause before reaching for the mouse.
      await delay(CLICK_AFTER_LAST_KEY_MS);
      await clickInto(editor, "#document-author");
      xdotool("type", "--delay", KEY_DELAY_MS, AUTHOR);

      const landed = await valuesOnceAllKeysLanded(editor).catch(async (error) => {
        throw new Error(`${error.message}\nfields: ${JSON.stringify(await fieldValues(editor))}`);
      });
      assert.deepEqual(landed, { title: TITLE, author: AUTHOR });
      // A long document is written into the source area once it is in view.
      await editor.run(`document.getElementById('html-preview-source').scrollIntoView();`);
      await editor.waitFor(
        `return document.getElementById('html-preview-source').value.includes(args[0]);`,
        `<title>${TITLE}</title>`,
      );
    } finally {
      await editor.close();
    }
  });
}
