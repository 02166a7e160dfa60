// The export in the real app on a machine without Prince: Debian's Chromium
// makes the PDF, the host completes it for PDF/UA, the status line says that
// the built-in renderer made it, and the check of the file finds nothing to
// fail but, at most, the text that the stylesheet's letter spacing splits.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { openEditor, scratchDir } from "./support/editor-window.js";

const princeInstalled = existsSync("/usr/bin/prince") || existsSync("/usr/local/bin/prince");
const work = scratchDir();
const projectFile = join(work, "raport.json");

function writeProject() {
  const picture = join(work, "wykres.png");
  writeFileSync(
    picture,
    Buffer.from(
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAYAAAC56t6BAAAAEklEQVR42mP8z8DwnwEJMCJzADfRA/7m8IcBAAAAAElFTkSuQmCC",
      "base64",
    ),
  );
  const project = {
    metadata: { title: "Raport", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false },
    blocks: [
      { id: "naglowek", type: "heading", level: 1, text: "Raport", textAlign: "left" },
      { id: "lista", type: "bulleted-list", items: ["Jeden", "Dwa"] },
      {
        id: "obraz",
        type: "image",
        path: picture,
        alt: "Wykres sprzedaży",
        caption: "Rysunek",
        textAlign: "left",
      },
      { id: "lacze", type: "link", linkType: "url", text: "Strona projektu", address: "example.org" },
      { id: "przypis", type: "footnote", text: "Dane", noteText: "Źródło danych" },
    ],
  };
  writeFileSync(projectFile, JSON.stringify(project));
}

let editor;
before(async () => {
  if (princeInstalled) return;
  writeProject();
  editor = await openEditor({ env: { PATH: "/usr/bin:/bin" } });
});
after(() => editor?.close());

// The browser's run can take long on a busy machine; the wait ends when the
// status line reports.
async function exportAndWaitForStatus() {
  await editor.run(`
    document.getElementById('status-message').textContent = '';
    document.getElementById('export-pdf-button').click();
    return true;`);
  for (let attempt = 0; attempt < 1200; attempt++) {
    const status = await editor.run(`return document.getElementById('status-message').textContent;`);
    if (status) return status;
    await delay(100);
  }
  throw new Error("the export never reported");
}

test(
  "without Prince the built-in renderer makes a PDF that passes its check",
  { skip: princeInstalled },
  async () => {
    editor.answerDialog(projectFile);
    assert.match(await editor.clickForStatus("#load-project-button"), /^Projekt został wczytany\./);
    const pdf = join(work, "raport.pdf");
    editor.answerDialog(pdf);
    assert.equal(
      await exportAndWaitForStatus(),
      `Wyeksportowano PDF do ${pdf}. Nie znaleziono programu Prince, więc PDF utworzył wbudowany renderer (Chromium).`,
    );
    assert.ok(existsSync(pdf));

    const failed = await editor.waitFor(`
    const section = document.getElementById('pdf-check');
    if (section.hidden) return null;
    const groups = [...section.querySelectorAll('.pdf-check-group')];
    const failedGroup = groups.find((group) => group.querySelector('h4').textContent === 'Niezaliczone');
    return { items: failedGroup ? [...failedGroup.querySelectorAll('li')].map((item) => item.textContent) : [] };`);
    assert.ok(
      failed.items.every((item) => item.startsWith("Tekst:")),
      `failed checks: ${failed.items.join(" | ")}`,
    );
  },
);
