// The advisories in the validation panel: shown beside the validation area and
// never in its way, each with a way to its field and a way to set it aside.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  answerNext,
  bridgeCalls,
  controlIdOf,
  controlOf,
  focusedFieldInContext,
  focusedPlace,
  launchEditorBrowser,
  loadProject,
  openEditor,
  previewSource,
  statusLine,
} from "./support/editor-session.js";

const sectionHeading = "Wskazówki (nie blokują eksportu)";

// Valid (export is allowed) and with one advisory in each of blocks 2, 3 and 4.
function projectWithAdvisories() {
  return {
    metadata: { title: "Raport", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false },
    blocks: [
      { id: "h", type: "heading", level: 1, text: "Raport roczny", textAlign: "left" },
      { id: "i", type: "image", path: "wykres.png", alt: "zdjęcie", caption: "", textAlign: "left" },
      { id: "l", type: "link", linkType: "url", text: "tutaj", address: "example.org/raport" },
      {
        id: "t",
        type: "table",
        caption: "Wyniki",
        columns: ["Kwartał", "Wynik"],
        rows: [
          ["I", "10"],
          ["II", ""],
        ],
      },
    ],
  };
}

function advisoryTexts(page) {
  return page.locator("#advisory-list > li > .advisory-message").allTextContents();
}

function advisoryButton(page, messageStart, name) {
  return page.locator("#advisory-list > li", { hasText: messageStart }).getByRole("button", { name });
}

function focusedId(page) {
  return page.evaluate(() => document.activeElement.id);
}

function validationArea(page) {
  return page.locator("#validation-summary").evaluate((area) => ({
    className: area.className,
    html: area.innerHTML,
  }));
}

describe("advisories in the validation panel", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("appear after the validation area and go when the text is fixed, leaving status and validation alone", async () => {
    const { page, pageErrors } = await openEditor(browser);
    const section = page.locator("#advisory-section");
    assert.equal(await section.isVisible(), false, "a new project has no advisory");
    const validationBefore = await validationArea(page);

    await page.fill("#document-language", "polski");
    assert.equal(await section.isVisible(), true);
    assert.equal(await page.getByRole("heading", { name: sectionHeading, level: 3 }).isVisible(), true);
    assert.deepEqual(await advisoryTexts(page), [
      "Język dokumentu „polski” nie jest poprawnym kodem języka.",
    ]);
    assert.deepEqual(await page.locator("#advisory-list .helper-text").allTextContents(), [
      "Wpisz „pl”, bo dokument jest napisany po polsku.",
    ]);
    assert.equal(
      await page.evaluate(() => {
        const area = document.getElementById("validation-summary");
        const advisories = document.getElementById("advisory-section");
        return !area.contains(advisories) && area.nextElementSibling === advisories;
      }),
      true,
      "directly after the validation area, outside it",
    );
    assert.deepEqual(await validationArea(page), validationBefore);
    assert.deepEqual(await statusLine(page), {
      text: "Aplikacja gotowa do pracy.",
      background: "",
      color: "",
    });

    await page.fill("#document-language", "pl-PL");
    assert.equal(await section.isVisible(), false);
    assert.deepEqual(await advisoryTexts(page), []);

    // A full refresh (a block added) recomputes them too.
    await page.click('[data-add-block="image"]');
    assert.deepEqual(await advisoryTexts(page), ["Blok 3: obraz nie ma ścieżki do pliku."]);
    await (await controlOf(page, 2, "-path")).fill("mapa.png");
    assert.equal(await section.isVisible(), false);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("bring focus to the field concerned, in the metadata form or in the block's card", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await loadProject(page, projectWithAdvisories());
    await page.fill("#document-language", "pl_PL");
    assert.deepEqual(await advisoryTexts(page), [
      "Język dokumentu „pl_PL” nie jest poprawnym kodem języka.",
      "Blok 2: tekst alternatywny „zdjęcie” nic nie mówi o obrazie.",
      "Blok 3: tekst łącza „tutaj” nie mówi, dokąd ono prowadzi.",
      "Blok 4: tabela ma 1 pustą komórkę.",
    ]);
    const targets = [
      ["Język dokumentu", "document-language"],
      ["Blok 2:", await controlIdOf(page, 1, "-alt")],
      ["Blok 3:", await controlIdOf(page, 2, "-text")],
      ["Blok 4:", await controlIdOf(page, 3, "-row-1-cell-1")],
    ];
    for (const [messageStart, fieldId] of targets) {
      await advisoryButton(page, messageStart, "Przejdź do pola").click();
      assert.equal(await focusedId(page), fieldId, messageStart);
    }
    // Typing where the focus landed fixes the text and the advisory goes.
    await page.keyboard.type(" (dane wstępne)");
    assert.equal((await advisoryTexts(page)).length, 3);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("bring the field into view with its label and its card's title, below the work bar", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await page.setViewportSize({ width: 1280, height: 600 });
    const filler = Array.from({ length: 6 }, (_, index) => ({
      id: `f${index}`,
      type: "bulleted-list",
      items: [`Punkt ${index + 1}`],
    }));
    const tallTable = {
      id: "t",
      type: "table",
      caption: "Głosowania",
      columns: ["Uchwała", "Wynik"],
      rows: Array.from({ length: 12 }, (_, row) => [`Uchwała ${row + 1}`, row === 10 ? "" : "przyjęta"]),
    };
    await loadProject(page, {
      metadata: {
        title: "Protokół",
        language: "polski",
        author: "",
        subject: "",
        pdfUa: true,
        pdfForms: false,
      },
      blocks: [
        { id: "h", type: "heading", level: 1, text: "Sesja rady", textAlign: "left" },
        ...filler,
        {
          id: "p",
          type: "paragraph",
          text: "OBRADY OTWORZYŁ PRZEWODNICZĄCY.",
          textAlign: "left",
          fontSizePt: 11,
        },
        ...filler.map((block) => ({ ...block, id: `${block.id}-2` })),
        tallTable,
      ],
    });
    const targets = [
      // The paragraph's text stands below two selectors: its title is far above it.
      ["Blok 8:", "card 7 -text", { field: true, label: true, title: true }],
      ["Język dokumentu", "#document-language", { field: true, label: true, title: true }],
      // Row 11 of a tall table: the window cannot hold the card's title as well.
      ["Blok 15:", "card 14 -row-10-cell-1", { field: true, label: true, title: false }],
    ];
    for (const [messageStart, place, inView] of targets) {
      await advisoryButton(page, messageStart, "Przejdź do pola").click();
      assert.equal(await focusedPlace(page), place, messageStart);
      assert.deepEqual(await focusedFieldInContext(page), inView, messageStart);
    }
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("set aside with Pomiń stay away until the text changes, and nothing of it is saved", async () => {
    const { page, pageErrors } = await openEditor(browser);
    const loaded = projectWithAdvisories();
    await loadProject(page, loaded);
    await advisoryButton(page, "Blok 2:", "Pomiń").click();
    assert.deepEqual(await advisoryTexts(page), [
      "Blok 3: tekst łącza „tutaj” nie mówi, dokąd ono prowadzi.",
      "Blok 4: tabela ma 1 pustą komórkę.",
    ]);
    assert.equal(
      await page.evaluate(() => document.activeElement.closest("li")?.textContent.startsWith("Blok 3:")),
      true,
      "the focus moves to the advisory that took its place",
    );

    // Other edits, a rebuild of the cards and a move keep it away.
    await (await controlOf(page, 2, "-address")).fill("example.org/raport-2024");
    await page.locator('#blocks-list > li >> nth=1 >> [data-action="move-down"]').click();
    assert.deepEqual(await advisoryTexts(page), [
      "Blok 2: tekst łącza „tutaj” nie mówi, dokąd ono prowadzi.",
      "Blok 4: tabela ma 1 pustą komórkę.",
    ]);

    // A changed text brings it back, with its new position.
    await (await controlOf(page, 2, "-alt")).fill("Zdjęcie");
    assert.deepEqual(await advisoryTexts(page), [
      "Blok 2: tekst łącza „tutaj” nie mówi, dokąd ono prowadzi.",
      "Blok 3: tekst alternatywny „Zdjęcie” nic nie mówi o obrazie.",
      "Blok 4: tabela ma 1 pustą komórkę.",
    ]);

    for (const messageStart of ["Blok 2:", "Blok 3:", "Blok 4:"]) {
      await advisoryButton(page, messageStart, "Pomiń").click();
    }
    assert.equal(await page.locator("#advisory-section").isVisible(), false);
    assert.equal(await focusedId(page), "validation-summary", "the focus stays in the panel");

    await answerNext(page, "save_project_dialog", { value: { message: "Zapisano." } });
    await page.click("#save-project-button");
    await page.waitForFunction(() => document.getElementById("status-message").textContent === "Zapisano.");
    const save = (await bridgeCalls(page)).find((call) => call.command === "save_project_dialog");
    const [headingBlock, imageBlock, linkBlock, tableBlock] = loaded.blocks;
    assert.deepEqual(save.args, {
      project: {
        metadata: loaded.metadata,
        blocks: [
          headingBlock,
          { ...linkBlock, address: "example.org/raport-2024" },
          { ...imageBlock, alt: "Zdjęcie" },
          tableBlock,
        ],
      },
    });

    // A new page (a new window) has nothing set aside.
    const fresh = await openEditor(browser);
    await loadProject(fresh.page, loaded);
    assert.equal((await advisoryTexts(fresh.page)).length, 3);
    assert.deepEqual([...pageErrors, ...fresh.pageErrors], []);
    await fresh.page.close();
    await page.close();
  });

  it("never block the export", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await loadProject(page, projectWithAdvisories());
    assert.equal((await advisoryTexts(page)).length, 3);
    assert.equal(await page.locator("#validation-summary").textContent(), "Brak błędów walidacji.");
    await answerNext(page, "export_pdf", { value: { message: "Wyeksportowano PDF do /tmp/document.pdf" } });
    await page.click("#export-pdf-button");
    await page.waitForFunction(() =>
      document.getElementById("status-message").textContent.startsWith("Wyeksp"),
    );
    const exportCall = (await bridgeCalls(page)).find((call) => call.command === "export_pdf");
    assert.equal(exportCall.args.payload.html, await previewSource(page));
    assert.deepEqual(await statusLine(page), {
      text: "Wyeksportowano PDF do /tmp/document.pdf",
      background: "var(--success-soft)",
      color: "inherit",
    });
    assert.equal((await advisoryTexts(page)).length, 3);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});
