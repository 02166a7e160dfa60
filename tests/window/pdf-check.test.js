// The check of the exported PDF in the real app: the stand-in Prince renders
// with WeasyPrint, the host checks the file it wrote against the project the
// page sent, and the operations panel shows the report with a way to each block.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { openEditor, repoDir, scratchDir } from "./support/editor-window.js";

const work = scratchDir();
const picture = join(work, "wykres.png");
const projectFile = join(work, "raport.json");

// WeasyPrint tags a picture as no Figure and a footnote as no Note: blocks 2 and 3.
function writeProject() {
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
      { id: "obraz", type: "image", path: picture, alt: "Wykres sprzedaży", caption: "", textAlign: "left" },
      { id: "przypis", type: "footnote", text: "Dane", noteText: "Źródło danych" },
    ],
  };
  writeFileSync(projectFile, JSON.stringify(project));
}

let editor;
before(async () => {
  writeProject();
  editor = await openEditor({ env: { PATH: `${join(repoDir, "tests", "stand-ins")}:${process.env.PATH}` } });
});
after(() => editor?.close());

test("after an export the panel shows the check of the written PDF and leads to a failed block", async () => {
  editor.answerDialog(projectFile);
  assert.match(await editor.clickForStatus("#load-project-button"), /^Projekt został wczytany\./);
  const pdf = join(work, "raport.pdf");
  editor.answerDialog(pdf);
  assert.equal(await editor.clickForStatus("#export-pdf-button"), `Wyeksportowano PDF do ${pdf}.`);
  assert.ok(existsSync(pdf), "a failed check keeps the PDF");

  const shown = await editor.waitFor(`
    const section = document.getElementById('pdf-check');
    if (section.hidden) return null;
    const failed = section.querySelector('.pdf-check-group');
    return {
      heading: section.querySelector('h3').textContent,
      summary: section.querySelector('.pdf-check-summary').textContent,
      failedTitle: failed.querySelector('h4').textContent,
      buttons: [...failed.querySelectorAll('button')].map((button) => button.textContent),
    };`);
  assert.equal(shown.heading, "Kontrola PDF");
  assert.match(shown.summary, /^Zaliczone: \d+\. Niezaliczone: \d+\. Do sprawdzenia ręcznie: 2\.$/);
  assert.equal(shown.failedTitle, "Niezaliczone");
  assert.ok(shown.buttons.includes("Przejdź do bloku 2"), shown.buttons.join());
  assert.ok(shown.buttons.includes("Przejdź do bloku 3"), shown.buttons.join());

  const focused = await editor.run(`
    const button = [...document.querySelectorAll('#pdf-check button')]
      .find((candidate) => candidate.textContent === 'Przejdź do bloku 2');
    button.click();
    return document.activeElement.dataset.blockId;`);
  assert.equal(focused, "obraz");
});
