// The check of the exported PDF in the operations panel: the export sends its
// project, the host's report is shown under "Kontrola PDF" (failed, then to
// check by hand, then passed folded away), a failure says what is to be mended
// and how, and an item's buttons lead to its blocks' cards. The status line shows the export's message as it always has.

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

  it("says under each failure what is to be mended and how, with a way to each of its blocks", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await loadProject(page, exportableProject());
    const failed = (id, message, blocks, mender, advice) => ({
      id,
      result: "failed",
      message,
      block: blocks[0] ?? null,
      blocks,
      mender,
      advice,
    });
    const checks = [
      failed(
        "figures",
        "Obraz nie ma tekstu alternatywnego.",
        [2],
        "block",
        "Blok 2: wpisz tekst alternatywny.",
      ),
      failed("headings", "Nagłówki przeskakują poziom.", [1, 3], "block", "Blok 3: popraw poziom nagłówka."),
      failed(
        "language",
        "Język „p_l” nie jest kodem języka.",
        [],
        "metadata",
        "Wpisz w polu „Język” kod „pl”.",
      ),
      failed(
        "text",
        "Słowa z bloków: 1, 3 są rozbite.",
        [1, 3],
        "stylesheet",
        "Usuń odstęp między literami.",
      ),
      failed("annotations", "Adnotacja nie ma opisu.", [], "renderer", "Program musi dodać opis."),
      failed("encryption", "Plik jest zaszyfrowany.", [], "file", "Zapisz plik bez szyfrowania."),
      { ...failed("tagged", "Plik jest otagowany.", [], null, null), result: "passed" },
    ];
    const summary = { passed: 1, failed: 6, manual: 0 };
    await exportWith(page, { message, pdfCheck: { checks, summary } });

    const items = await page
      .locator(".pdf-check-item")
      .evaluateAll((list) =>
        list.map((item) => [
          item.querySelector("span").textContent,
          [...item.querySelectorAll("button")].map((button) => button.textContent),
          item.querySelector(".pdf-check-mender")?.textContent ?? null,
          item.querySelector(".pdf-check-advice")?.textContent ?? null,
        ]),
      );
    const goTo = (...positions) => positions.map((position) => `Przejdź do bloku ${position}`);
    assert.deepEqual(items, [
      [
        "Obrazy: Obraz nie ma tekstu alternatywnego.",
        goTo(2),
        "Do poprawy: treść bloku 2.",
        "Blok 2: wpisz tekst alternatywny.",
      ],
      [
        "Nagłówki: Nagłówki przeskakują poziom.",
        goTo(1, 3),
        "Do poprawy: treść bloków 1, 3.",
        "Blok 3: popraw poziom nagłówka.",
      ],
      [
        "Język: Język „p_l” nie jest kodem języka.",
        [],
        "Do poprawy: metadane dokumentu.",
        "Wpisz w polu „Język” kod „pl”.",
      ],
      [
        "Tekst: Słowa z bloków: 1, 3 są rozbite.",
        goTo(1, 3),
        "Do poprawy: arkusz stylów druku (print.css).",
        "Usuń odstęp między literami.",
      ],
      [
        "Adnotacje: Adnotacja nie ma opisu.",
        [],
        "Do poprawy: program, który utworzył PDF.",
        "Program musi dodać opis.",
      ],
      [
        "Szyfrowanie: Plik jest zaszyfrowany.",
        [],
        "Do poprawy: plik, u tego, kto go utworzył.",
        "Zapisz plik bez szyfrowania.",
      ],
      ["Znaczniki: Plik jest otagowany.", [], null, null],
    ]);

    // Each button of an item about two blocks leads to its own block's card.
    const textItem = page.locator(".pdf-check-item", { hasText: "Tekst:" });
    for (const [position, blockId] of [
      [3, "p"],
      [1, "h"],
    ]) {
      await textItem.getByRole("button", { name: `Przejdź do bloku ${position}` }).click();
      assert.equal(await page.evaluate(() => document.activeElement.dataset.blockId), blockId);
    }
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
