// Focus follows the work: after each change of the block list the keyboard
// stays where the user was working, on rebuilt cards, and in view.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  blockTypes,
  cardTitles,
  controlOf,
  focusInView,
  focusedFieldInContext,
  focusedPlace,
  launchEditorBrowser,
  liveRegionText,
  loadProject,
  openEditor,
  previewSource,
  statusLine,
} from "./support/editor-session.js";

// Where typing begins in a new block of each type: the text of a heading or a
// paragraph, the first field of any other; with the type's card title.
const newBlockFocus = {
  heading: { suffix: "-text", label: "Nagłówek" },
  paragraph: { suffix: "-text", label: "Akapit" },
  "bulleted-list": { suffix: "-items", label: "Lista punktowana" },
  "numbered-list": { suffix: "-items", label: "Lista numerowana" },
  image: { suffix: "-path", label: "Obraz" },
  link: { suffix: "-link-type", label: "Łącze" },
  footnote: { suffix: "-text", label: "Przypis" },
  table: { suffix: "-caption", label: "Tabela" },
};

const allInView = { field: true, label: true, title: true };

// The ring around the focused element: its style, and whether it is painted
// at all (the element's surroundings look different once it loses the focus).
async function focusRing(page) {
  const focused = page.locator(":focus");
  const style = await focused.evaluate((element) => {
    const { outlineStyle, outlineWidth, outlineColor } = getComputedStyle(element);
    return {
      visible: element.matches(":focus-visible"),
      outline: `${outlineStyle} ${outlineWidth} ${outlineColor}`,
    };
  });
  const box = await focused.boundingBox();
  const clip = { x: box.x - 8, y: box.y - 8, width: box.width + 16, height: box.height + 16 };
  const withFocus = await page.screenshot({ clip });
  await focused.evaluate((element) => element.blur());
  const withoutFocus = await page.screenshot({ clip });
  return { ...style, painted: !withFocus.equals(withoutFocus) };
}

// Activates a card's button from the keyboard, as its user would.
async function pressInCard(page, position, action) {
  await page.locator("#blocks-list > li").nth(position).locator(`[data-action="${action}"]`).focus();
  await page.keyboard.press("Enter");
}

async function addBlocks(page, count) {
  for (let added = 0; added < count; added++) {
    await page.click('[data-add-block="paragraph"]');
  }
}

describe("focus that follows the work", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser({ viewport: { width: 1400, height: 700 } });
  });
  after(async () => {
    await browser?.close();
  });

  it("puts the focus where typing begins in a block just added, with its label and title in view", async () => {
    const { page } = await openEditor(browser);
    for (const [position, type] of blockTypes.entries()) {
      await page.locator(`[data-add-block="${type}"]`).focus();
      await page.keyboard.press("Enter");
      assert.equal(await focusedPlace(page), `card ${position + 2} ${newBlockFocus[type].suffix}`, type);
      assert.deepEqual(await focusedFieldInContext(page), allInView, type);
    }
    // Typing goes straight into the text of a new heading or paragraph.
    for (const [type, text, markup] of [
      ["heading", "Wyniki", '<h2 style="text-align: left;">Wyniki</h2>'],
      ["paragraph", "Treść", '<p style="font-size: 11pt; text-align: left;">Treść</p>'],
    ]) {
      await page.locator(`[data-add-block="${type}"]`).focus();
      await page.keyboard.press("Enter");
      await page.keyboard.type(text);
      assert.ok((await previewSource(page)).includes(markup), type);
    }
    await page.close();
  });

  it("adds a block of a chosen type right below a card, from the keyboard, announced as any addition", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await page.click('[data-add-block="table"]');
    const firstCard = page.locator("#blocks-list > li").first();
    const toggle = firstCard.getByRole("button", { name: "Dodaj blok poniżej" });
    // Opened at the bottom edge of a small window, where its buttons wrap
    // below the one that opened it, the choice unfolds into view.
    await page.setViewportSize({ width: 800, height: 600 });
    await toggle.evaluate((button) => button.scrollIntoView({ block: "end" }));
    await toggle.focus();
    await page.keyboard.press("Enter");
    assert.equal(await toggle.getAttribute("aria-expanded"), "true");
    const choice = firstCard.getByRole("group", { name: "Rodzaj nowego bloku" });
    assert.ok(
      await choice.evaluate((group) => group.getBoundingClientRect().bottom <= window.innerHeight),
      "the choice is in view",
    );
    assert.deepEqual(
      await choice.getByRole("button").allTextContents(),
      blockTypes.map((type) => newBlockFocus[type].label),
    );
    // Escape closes the choice, and the focus goes back to the button that opened it.
    await page.keyboard.press("Tab");
    await page.keyboard.press("Escape");
    assert.equal(await toggle.getAttribute("aria-expanded"), "false");
    assert.equal(await choice.count(), 0);
    assert.equal(await focusedPlace(page), 'card 0 "Dodaj blok poniżej"');

    await page.keyboard.press("Enter");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    assert.equal(await focusedPlace(page), 'card 0 "Akapit"');
    await page.keyboard.press("Enter");
    assert.deepEqual(await cardTitles(page), ["1. Nagłówek", "2. Akapit", "3. Akapit", "4. Tabela"]);
    assert.equal(await focusedPlace(page), "card 1 -text");
    assert.deepEqual(await focusedFieldInContext(page), allInView);
    assert.equal(await liveRegionText(page), "Zaktualizowano projekt. Liczba bloków: 4.");
    assert.deepEqual(await statusLine(page), {
      text: "Dodano blok: Akapit.",
      background: "var(--success-soft)",
      color: "inherit",
    });
    await page.keyboard.type("Środek");
    const source = await previewSource(page);
    assert.ok(source.indexOf("Środek") < source.indexOf("<table>"), "the new block stands before the table");
    assert.equal(
      await (await controlOf(page, 2, "-text")).inputValue(),
      "",
      "the old paragraph is untouched",
    );

    // One step of the history, like any addition.
    await page.keyboard.press("Control+Z");
    await page.keyboard.press("Control+Z");
    assert.deepEqual(await cardTitles(page), ["1. Nagłówek", "2. Akapit", "3. Tabela"]);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("puts the focus where typing begins in a block of any type added below a card", async () => {
    const { page } = await openEditor(browser);
    for (const type of blockTypes) {
      const firstCard = page.locator("#blocks-list > li").first();
      await firstCard.getByRole("button", { name: "Dodaj blok poniżej" }).click();
      await firstCard.getByRole("button", { name: newBlockFocus[type].label, exact: true }).click();
      assert.equal((await cardTitles(page))[1], `2. ${newBlockFocus[type].label}`, type);
      assert.equal(await focusedPlace(page), `card 1 ${newBlockFocus[type].suffix}`, type);
      assert.deepEqual(await focusedFieldInContext(page), allInView, type);
    }
    await page.close();
  });

  it("keeps the focus on a table's pressed structure button, or on its counterpart once it can do no more", async () => {
    const { page } = await openEditor(browser);
    await page.click('[data-add-block="table"]');
    const steps = [
      { press: "Dodaj kolumnę", focus: "Dodaj kolumnę", status: "Dodano kolumnę tabeli." },
      { press: "Dodaj wiersz", focus: "Dodaj wiersz", status: "Dodano wiersz tabeli." },
      { press: "Usuń wiersz", focus: "Dodaj wiersz", status: "Usunięto ostatni wiersz tabeli." },
      { press: "Usuń kolumnę", focus: "Usuń kolumnę", status: "Usunięto ostatnią kolumnę tabeli." },
      { press: "Usuń kolumnę", focus: "Dodaj kolumnę", status: "Usunięto ostatnią kolumnę tabeli." },
    ];
    for (const { press, focus, status } of steps) {
      const tableCard = page.locator("#blocks-list > li").nth(2);
      await tableCard.getByRole("button", { name: press, exact: true }).focus();
      await page.keyboard.press("Enter");
      assert.equal((await statusLine(page)).text, status, press);
      assert.equal(await focusedPlace(page), `card 2 "${focus}"`, press);
      assert.ok(await focusInView(page), press);
    }
    // The next Tab goes on from there, not back to the first card.
    await page.keyboard.press("Tab");
    assert.equal(await focusedPlace(page), 'card 2 "Dodaj wiersz"');
    await page.close();
  });

  const moves = [
    { name: "down from the top", from: 0, action: "move-down", focus: "card 1 move-down" },
    { name: "up from the bottom", from: 3, action: "move-up", focus: "card 2 move-up" },
    { name: "down to the bottom", from: 2, action: "move-down", focus: "card 3 move-up" },
    { name: "up to the top", from: 1, action: "move-up", focus: "card 0 move-down" },
  ];
  for (const { name, from, action, focus } of moves) {
    it(`keeps the focus on the moved card's move button after a move ${name}`, async () => {
      const { page } = await openEditor(browser);
      await addBlocks(page, 2);
      const moved = await page.locator("#blocks-list > li").nth(from).getAttribute("data-block-id");
      await pressInCard(page, from, action);
      assert.equal(await focusedPlace(page), focus);
      const focusedCard = await page.evaluate(() => document.activeElement.closest("li").dataset.blockId);
      assert.equal(focusedCard, moved);
      assert.ok(await focusInView(page));
      assert.deepEqual(await focusRing(page), {
        visible: true,
        outline: "solid 3px rgb(202, 138, 4)",
        painted: true,
      });
      await page.close();
    });
  }

  const removals = [
    { name: "a middle card", blocks: 4, remove: 1, focus: "card 1 title" },
    { name: "the last card", blocks: 4, remove: 3, focus: "card 2 title" },
    { name: "the only card", blocks: 1, remove: 0, focus: "add heading" },
  ];
  for (const { name, blocks, remove, focus } of removals) {
    it(`moves the focus to the next card, else the previous, else the first add button after removing ${name}`, async () => {
      const { page } = await openEditor(browser);
      await addBlocks(page, blocks - 2);
      while ((await page.locator("#blocks-list > li.block-card").count()) > blocks) {
        await pressInCard(page, 0, "remove");
      }
      await pressInCard(page, remove, "remove");
      assert.equal(await focusedPlace(page), focus);
      assert.ok(await focusInView(page));
      await page.close();
    });
  }

  it("moves the focus to the title field after a load or a new project, and then reports it", async () => {
    const { page } = await openEditor(browser);
    await addBlocks(page, 6);
    await loadProject(page, {
      metadata: { title: "Z pliku", language: "pl", author: "", subject: "", pdfUa: false, pdfForms: false },
      blocks: [{ id: "p", type: "paragraph", text: "Tekst", textAlign: "left", fontSizePt: 11 }],
    });
    assert.equal(await focusedPlace(page), "#document-title");
    assert.equal((await statusLine(page)).text, "Projekt został wczytany.");
    await page.locator("#new-project-button").focus();
    await page.keyboard.press("Enter");
    assert.equal(await focusedPlace(page), "#document-title");
    assert.ok(await focusInView(page));
    assert.equal((await statusLine(page)).text, "Utworzono nowy projekt.");
    await page.close();
  });
});
