// The project's history in the real page: every kind of change undone and
// redone by each of its keys and buttons, with the preview, the validation area
// and the focus following; typing joined into steps; the history's limit; the
// shortcuts of the operations; and the unsaved mark.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  answerNext,
  bridgeCalls,
  cardsStillMarked,
  controlOf,
  focusInView,
  focusedPlace,
  launchEditorBrowser,
  loadProject,
  markCards,
  openEditor,
  previewSource,
  statusLine,
  waitForPreviewFrame,
} from "./support/editor-session.js";

// Everything the user can see of the project: the form, every card's
// controls, the validation area and the preview.
function visibleProject(page) {
  return page.evaluate(() => ({
    metadata: [...document.querySelectorAll("#metadata-form input")].map((input) =>
      input.type === "checkbox" ? input.checked : input.value,
    ),
    cards: [...document.querySelectorAll("#blocks-list > li")].map((card) => [
      card.querySelector(".block-title")?.textContent ?? card.textContent,
      ...[...card.querySelectorAll("input, select, textarea")].map((control) => control.value),
    ]),
    validation: document.getElementById("validation-summary").textContent,
    source: document.getElementById("html-preview-source").value,
  }));
}

async function typeInto(page, locator, text) {
  await locator.click();
  await page.keyboard.press("End");
  await page.keyboard.type(text);
}

async function clickInCard(page, position, selector) {
  await page.locator("#blocks-list > li").nth(position).locator(selector).click();
}

const tableCard = 2;
const addTable = (page) => page.click('[data-add-block="table"]');

const loadedProject = {
  metadata: { title: "Wczytany", language: "pl", author: "", subject: "", pdfUa: false, pdfForms: false },
  blocks: [{ id: "h", type: "heading", level: 1, text: "Z pliku", textAlign: "left" }],
};

// Each change, what to do before it, and where the focus belongs after it is
// undone and after it is redone.
const changes = [
  {
    name: "typing in a heading",
    change: async (page) => typeInto(page, await controlOf(page, 0, "-text"), "Wstęp"),
    undoFocus: "card 0 -text",
    redoFocus: "card 0 -text",
  },
  {
    name: "typing a list's items",
    setup: (page) => page.click('[data-add-block="bulleted-list"]'),
    change: async (page) => typeInto(page, await controlOf(page, 2, "-items"), "jeden\ndwa"),
    undoFocus: "card 2 -items",
    redoFocus: "card 2 -items",
  },
  {
    name: "typing in a table cell",
    setup: addTable,
    change: async (page) => typeInto(page, await controlOf(page, tableCard, "-row-0-cell-1"), "12"),
    undoFocus: "card 2 -row-0-cell-1",
    redoFocus: "card 2 -row-0-cell-1",
  },
  {
    name: "typing the document's title",
    change: (page) => typeInto(page, page.locator("#document-title"), "Raport"),
    undoFocus: "#document-title",
    redoFocus: "#document-title",
  },
  {
    name: "the PDF/UA checkbox",
    change: (page) => page.click("#pdf-ua"),
    undoFocus: "#pdf-ua",
    redoFocus: "#pdf-ua",
  },
  {
    name: "a heading's level",
    change: async (page) => (await controlOf(page, 0, "-level")).selectOption("3"),
    undoFocus: "card 0 -level",
    redoFocus: "card 0 -level",
  },
  {
    name: "a paragraph's font size",
    change: async (page) => (await controlOf(page, 1, "-font-size")).selectOption("14"),
    undoFocus: "card 1 -font-size",
    redoFocus: "card 1 -font-size",
  },
  {
    name: "adding a block",
    change: (page) => page.click('[data-add-block="link"]'),
    undoFocus: "card 1 title",
    redoFocus: "card 2 -link-type",
  },
  {
    name: "removing a block",
    change: (page) => clickInCard(page, 0, '[data-action="remove"]'),
    undoFocus: "card 0 title",
    redoFocus: "card 0 title",
  },
  {
    name: "moving a block",
    change: (page) => clickInCard(page, 0, '[data-action="move-down"]'),
    undoFocus: "card 0 title",
    redoFocus: "card 1 title",
  },
  ...["Dodaj kolumnę", "Dodaj wiersz"].map((button) => ({
    name: `"${button}" in a table`,
    setup: addTable,
    change: (page) => clickInCard(page, tableCard, `button:text-is("${button}")`),
    undoFocus: "card 2 title",
    redoFocus: "card 2 title",
  })),
  ...["Usuń kolumnę", "Usuń wiersz"].map((button) => ({
    name: `"${button}" in a table`,
    setup: async (page) => {
      await addTable(page);
      await clickInCard(page, tableCard, 'button:text-is("Dodaj wiersz")');
    },
    change: (page) => clickInCard(page, tableCard, `button:text-is("${button}")`),
    undoFocus: "card 2 title",
    redoFocus: "card 2 title",
  })),
  {
    name: '"Nowy projekt"',
    setup: async (page) => {
      await typeInto(page, page.locator("#document-title"), "Stary");
      await page.click('[data-add-block="footnote"]');
    },
    change: (page) => page.click("#new-project-button"),
    undoFocus: "#document-title",
    redoFocus: "#document-title",
  },
  {
    name: "a loaded project",
    setup: (page) => page.click('[data-add-block="image"]'),
    change: (page) => loadProject(page, loadedProject),
    undoFocus: "#document-title",
    redoFocus: "#document-title",
  },
];

// Each way to undo and to redo, in turn; each must land on the same state.
const undoAndRedoRounds = [
  {
    undo: (page) => page.keyboard.press("Control+Z"),
    redo: (page) => page.keyboard.press("Control+Shift+Z"),
  },
  { undo: (page) => page.click("#undo-button"), redo: (page) => page.keyboard.press("Control+Y") },
  { undo: (page) => page.keyboard.press("Control+Z"), redo: (page) => page.click("#redo-button") },
];

async function expectState(page, expected, focus, label) {
  await waitForPreviewFrame(page);
  assert.deepEqual(await visibleProject(page), expected, label);
  assert.equal(await focusedPlace(page), focus, label);
  assert.ok(await focusInView(page), `${label}: focus in view`);
}

describe("history of the project", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser({ viewport: { width: 1400, height: 700 } });
    // Typing pauses pass on a clock that the tests move on.
    await browser.context.clock.install();
  });
  after(async () => {
    await browser?.close();
  });

  for (const { name, setup, change, undoFocus, redoFocus } of changes) {
    it(`undoes and redoes ${name}, by keys and buttons, the preview and focus following`, async () => {
      const { page, pageErrors } = await openEditor(browser);
      await setup?.(page);
      const beforeChange = await visibleProject(page);
      await change(page);
      await waitForPreviewFrame(page);
      const afterChange = await visibleProject(page);
      assert.notDeepEqual(afterChange, beforeChange);
      for (const [round, { undo, redo }] of undoAndRedoRounds.entries()) {
        await undo(page);
        await expectState(page, beforeChange, undoFocus, `undo ${round}`);
        assert.equal((await statusLine(page)).text, "Cofnięto zmianę.");
        await redo(page);
        await expectState(page, afterChange, redoFocus, `redo ${round}`);
        assert.equal((await statusLine(page)).text, "Ponowiono zmianę.");
      }
      assert.deepEqual(pageErrors, []);
      await page.close();
    });
  }

  it("undoes, in order, every step back to the start, and then has nothing more to undo", async () => {
    const { page } = await openEditor(browser);
    const states = [await visibleProject(page)];
    const steps = [
      (page) => page.click('[data-add-block="table"]'),
      async (page) => typeInto(page, await controlOf(page, 2, "-caption"), "Wyniki"),
      (page) => clickInCard(page, 2, '[data-action="move-up"]'),
      (page) => clickInCard(page, 1, 'button:text-is("Dodaj kolumnę")'),
      (page) => page.click("#pdf-ua"),
      (page) => clickInCard(page, 0, '[data-action="remove"]'),
    ];
    for (const step of steps) {
      await step(page);
      await waitForPreviewFrame(page);
      states.push(await visibleProject(page));
    }
    for (let index = states.length - 2; index >= 0; index--) {
      assert.equal(await page.isDisabled("#undo-button"), false);
      await page.keyboard.press("Control+Z");
      await waitForPreviewFrame(page);
      assert.deepEqual(await visibleProject(page), states[index], `after undo to state ${index}`);
    }
    assert.equal(await page.isDisabled("#undo-button"), true);
    await page.keyboard.press("Control+Z");
    assert.deepEqual(await visibleProject(page), states[0]);
    // A new change drops what could have been redone.
    await page.keyboard.press("Control+Y");
    await page.click('[data-add-block="heading"]');
    assert.equal(await page.isDisabled("#redo-button"), true);
    await page.close();
  });

  it("joins typing into one field until it pauses, and keeps the field's own history out", async () => {
    const { page } = await openEditor(browser);
    const title = page.locator("#document-title");
    await typeInto(page, title, "Raport");
    await page.clock.runFor(1500);
    await typeInto(page, title, " roczny");
    await typeInto(page, page.locator("#document-author"), "Ewa");
    await typeInto(page, title, " 2026");

    const undoneValues = [];
    for (let step = 0; step < 4; step++) {
      await page.keyboard.press("Control+Z");
      undoneValues.push([await title.inputValue(), await page.locator("#document-author").inputValue()]);
    }
    assert.deepEqual(undoneValues, [
      ["Raport roczny", "Ewa"],
      ["Raport roczny", ""],
      ["Raport", ""],
      ["", ""],
    ]);
    assert.equal(await page.isDisabled("#undo-button"), true);
    await page.close();
  });

  it("undoes and redoes a field by refreshing that field and the views made from it, not the cards", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await loadProject(page, {
      metadata: loadedProject.metadata,
      blocks: [
        { id: "a", type: "paragraph", text: "Pierwszy", textAlign: "left", fontSizePt: 11 },
        { id: "i", type: "image", path: "x.png", alt: "Wykres", caption: "", textAlign: "left" },
      ],
    });
    const alt = await controlOf(page, 1, "-alt");
    await alt.fill("");
    await waitForPreviewFrame(page);
    await markCards(page);
    const validation = () => page.locator("#validation-summary").textContent();

    await page.click("#undo-button");
    assert.equal(await alt.inputValue(), "Wykres");
    assert.ok((await previewSource(page)).includes('alt="Wykres"'));
    assert.ok(!(await validation()).includes("tekst alternatywny"));
    await waitForPreviewFrame(page);

    await page.click("#redo-button");
    assert.equal(await alt.inputValue(), "");
    assert.ok((await previewSource(page)).includes('alt=""'));
    assert.ok((await validation()).includes("Blok 2: obraz musi mieć tekst alternatywny."));
    await waitForPreviewFrame(page);
    assert.ok(await cardsStillMarked(page), "the cards are the ones that stood before");
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("keeps at least 200 steps, and not without end", async () => {
    const { page } = await openEditor(browser);
    const clicks = 401;
    await page.evaluate((count) => {
      const checkbox = document.getElementById("pdf-ua");
      for (let click = 0; click < count; click++) checkbox.click();
    }, clicks);
    const undone = await page.evaluate(() => {
      const undo = document.getElementById("undo-button");
      let count = 0;
      while (!undo.disabled) {
        undo.click();
        count += 1;
      }
      return { count, ticked: document.getElementById("pdf-ua").checked };
    });
    assert.ok(undone.count >= 200 && undone.count < clicks, `undone ${undone.count} steps`);
    // The oldest steps went: the box shows the state after them, not the start.
    assert.equal(undone.ticked, (clicks - undone.count) % 2 === 0);
    await page.close();
  });

  it("runs each operation from its shortcut, which every button shows and names", async () => {
    const { page } = await openEditor(browser);
    const buttons = await page.evaluate(() =>
      [...document.querySelectorAll("[aria-keyshortcuts]")].map((button) => [
        button.id,
        button.textContent,
        button.getAttribute("aria-keyshortcuts"),
        getComputedStyle(button, "::after").content,
      ]),
    );
    assert.deepEqual(buttons, [
      ["undo-button", "Cofnij", "Control+Z", '"Ctrl+Z" / ""'],
      ["redo-button", "Ponów", "Control+Shift+Z Control+Y", '"Ctrl+Shift+Z" / ""'],
      ["new-project-button", "Nowy projekt", "Control+N", '"Ctrl+N" / ""'],
      ["save-project-button", "Zapisz projekt do JSON", "Control+S", '"Ctrl+S" / ""'],
      ["load-project-button", "Wczytaj projekt z JSON", "Control+O", '"Ctrl+O" / ""'],
      ["export-html-button", "Zapisz przykladowy HTML", "Control+Shift+S", '"Ctrl+Shift+S" / ""'],
      ["export-pdf-button", "Eksportuj PDF przez Prince", "Control+E", '"Ctrl+E" / ""'],
    ]);
    // The hint is not part of a button's accessible name.
    assert.equal(await page.getByRole("button", { name: "Nowy projekt", exact: true }).count(), 1);

    await (await controlOf(page, 0, "-text")).click();
    const operations = [
      ["Control+S", "save_project_dialog", { value: { message: "Projekt zapisano do /tmp/a.json." } }],
      ["Control+Shift+S", "save_html_dialog", { value: { message: "Zapisano HTML do /tmp/a.html." } }],
      ["Control+O", "load_project_dialog", { value: null }],
    ];
    for (const [keys, command, answer] of operations) {
      await answerNext(page, command, answer);
      await page.keyboard.press(keys);
      await page.waitForFunction((name) => window.__bridgeRecorder.calls.at(-1)?.command === name, command);
    }
    // Export refused: the project has errors; the gate speaks, the host is not asked.
    const callsBeforeExport = (await bridgeCalls(page)).length;
    await page.keyboard.press("Control+E");
    assert.equal((await statusLine(page)).text, "Eksport zatrzymany. Popraw błędy walidacji.");
    assert.equal((await bridgeCalls(page)).length, callsBeforeExport);
    await page.keyboard.press("Control+N");
    assert.equal((await statusLine(page)).text, "Utworzono nowy projekt.");
    await page.close();
  });

  it("fires no shortcut while an operation waits for the host", async () => {
    const { page } = await openEditor(browser);
    await typeInto(page, page.locator("#document-title"), "Raport");
    await answerNext(page, "save_project_dialog", { hold: true });
    await page.click("#save-project-button");
    const waiting = await visibleProject(page);
    await page.locator("#document-title").focus();
    for (const keys of ["Control+Z", "Control+N", "Control+S", "Control+O", "Control+Shift+S", "Control+E"]) {
      await page.keyboard.press(keys);
    }
    assert.deepEqual(await visibleProject(page), waiting);
    assert.equal((await bridgeCalls(page)).length, 1);
    assert.equal((await statusLine(page)).text, "Aplikacja gotowa do pracy.");

    await page.evaluate(() => window.__bridgeRecorder.settleHeld({ message: "Zapis projektu anulowany." }));
    await page.waitForFunction(() =>
      document.getElementById("status-message").textContent.startsWith("Zapis"),
    );
    await page.keyboard.press("Control+Z");
    assert.equal(await page.locator("#document-title").inputValue(), "");
    await page.close();
  });

  it("marks unsaved work until it is saved, loaded over or replaced, and never announces the mark", async () => {
    const { page } = await openEditor(browser);
    const mark = () => page.locator("#unsaved-mark").textContent();
    assert.equal(await mark(), "");
    assert.equal(
      await page.evaluate(() =>
        document.getElementById("unsaved-mark").closest("[aria-live], [role=status]"),
      ),
      null,
    );
    await typeInto(page, page.locator("#document-title"), "Raport");
    assert.equal(await mark(), "Niezapisane zmiany");

    const save = async (message) => {
      await answerNext(page, "save_project_dialog", { value: { message } });
      await page.click("#save-project-button");
      await page.waitForFunction(
        (text) => document.getElementById("status-message").textContent === text,
        message,
      );
    };
    await save("Zapis projektu anulowany.");
    assert.equal(await mark(), "Niezapisane zmiany");
    await save("Projekt zapisano do /tmp/raport.json.");
    assert.equal(await mark(), "");
    await page.keyboard.press("Control+Z");
    assert.equal(await mark(), "Niezapisane zmiany");
    await page.keyboard.press("Control+Y");
    assert.equal(await mark(), "");

    await page.click('[data-add-block="paragraph"]');
    assert.equal(await mark(), "Niezapisane zmiany");
    await loadProject(page, loadedProject);
    assert.equal(await mark(), "");
    await page.click('[data-add-block="paragraph"]');
    await page.click("#new-project-button");
    assert.equal(await mark(), "");
    await page.keyboard.press("Control+Z");
    assert.equal(await mark(), "Niezapisane zmiany");
    await page.close();
  });
});
