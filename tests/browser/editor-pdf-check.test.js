// The check of the exported PDF in the operations panel: the export sends its
// project, the host's report is shown under "Kontrola PDF" (failed, then to
// check by hand, then passed folded away), and an item's button leads to the
// block's card. The status line shows the export's message as it always has.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  answerNext,
  bridgeCalls,
  launchEditorBrowser,
  loadProject,
  openEditor,
  statusLine,
} from "./support/editor-session.js";

function exportableProject() {
  return {
    metadata: { title: "Raport", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false },
    blocks: [
      { id: "h", type: "heading", level: 1, text: "Raport roczny", textAlign: "left" },
      { id: "i", type: "image", path: "wykres.png", alt: "Wykres sprzedaży", caption: "", textAlign: "left" },
      { id: "p", type: "paragraph", text: "Tekst.", textAlign: "left", fontSizePt: 11 },
    ],
  };
}

const report = {
  checks: [
    { id: "tagged", result: "passed", message: "Plik jest otagowany i ma drzewo struktury.", block: null },
    { id: "figures", result: "failed", message: "Obrazu nie ma w pliku jako elementu Figure.", block: 2 },
    { id: "links", result: "failed", message: "Łącze (strona 1) jest ukryte.", block: null },
    { id: "reading-order", result: "manual", message: "Sprawdź kolejność czytania.", block: null },
    { id: "language", result: "passed", message: "Język dokumentu: „pl”.", block: null },
  ],
  summary: { passed: 2, failed: 2, manual: 1 },
};

const message = "Wyeksportowano PDF do /tmp/raport.pdf.";

function shownReport(page) {
  return page.locator("#pdf-check").evaluate((section) => ({
    hidden: section.hidden,
    heading: section.querySelector("h3").textContent,
    summary: section.querySelector(".pdf-check-summary").textContent,
    announced: section.querySelector("[aria-live=polite]").textContent,
    groups: [...section.querySelectorAll(".pdf-check-group")].map((group) => ({
      title: group.querySelector("h4, summary").textContent,
      folded: group.tagName === "DETAILS" ? !group.open : false,
      items: [...group.querySelectorAll("li")].map((item) => item.textContent),
    })),
  }));
}

async function exportWith(page, answer) {
  await answerNext(page, "export_pdf", { value: answer });
  await page.evaluate(() => (document.getElementById("status-message").textContent = ""));
  await page.click("#export-pdf-button");
  await page.waitForFunction(() => document.getElementById("status-message").textContent !== "");
}

describe("the PDF check after an export", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser();
  });
  after(() => browser?.close());

  it("sends the project and shows the report in its order, the status line unchanged", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await loadProject(page, exportableProject());
    assert.equal(await page.locator("#pdf-check").isHidden(), true);
    await exportWith(page, { message, pdfCheck: report });

    const call = (await bridgeCalls(page)).find((entry) => entry.command === "export_pdf");
    assert.deepEqual(call.args.payload.project, exportableProject());
    assert.equal((await statusLine(page)).text, message);
    assert.deepEqual(await shownReport(page), {
      hidden: false,
      heading: "Kontrola PDF",
      summary: "Zaliczone: 2. Niezaliczone: 2. Do sprawdzenia ręcznie: 1.",
      announced: "Kontrola PDF. Zaliczone: 2. Niezaliczone: 2. Do sprawdzenia ręcznie: 1.",
      groups: [
        {
          title: "Niezaliczone",
          folded: false,
          items: [
            "Obrazy: Obrazu nie ma w pliku jako elementu Figure. Przejdź do bloku 2",
            "Łącza: Łącze (strona 1) jest ukryte.",
          ],
        },
        {
          title: "Do sprawdzenia ręcznie",
          folded: false,
          items: ["Kolejność czytania: Sprawdź kolejność czytania."],
        },
        {
          title: "Zaliczone (2)",
          folded: true,
          items: ["Znaczniki: Plik jest otagowany i ma drzewo struktury.", "Język: Język dokumentu: „pl”."],
        },
      ],
    });
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("leads to the exported block's card even after the blocks were moved", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await loadProject(page, exportableProject());
    await exportWith(page, { message, pdfCheck: report });
    // The image moves from place 2 to place 1; the report still means the image.
    await page.locator('#blocks-list > li[data-block-id="i"] [data-action="move-up"]').click();
    await page.getByRole("button", { name: "Przejdź do bloku 2" }).click();
    assert.equal(await page.evaluate(() => document.activeElement.dataset.blockId), "i");

    // A block removed since the export has no card to go to.
    await page.locator('#blocks-list > li[data-block-id="i"] [data-action="remove"]').click();
    await page.getByRole("button", { name: "Przejdź do bloku 2" }).click();
    assert.equal((await statusLine(page)).text, "Tego bloku nie ma już w projekcie.");
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("an answer without a report leaves no section, and a new export clears the old one", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await loadProject(page, exportableProject());
    await exportWith(page, { message, pdfCheck: report });
    await exportWith(page, { message: "Eksport PDF anulowany." });
    assert.equal(await page.locator("#pdf-check").isHidden(), true);
    assert.equal(await page.locator("#pdf-check [aria-live=polite]").textContent(), "");
    assert.equal((await statusLine(page)).text, "Eksport PDF anulowany.");
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});
