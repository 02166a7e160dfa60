// Focus follows the work: after each change of the block list the keyboard
// stays where the user was working, on rebuilt cards, and in view.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  focusInView,
  focusedPlace,
  launchEditorBrowser,
  loadProject,
  openEditor,
  statusLine,
} from "./support/editor-session.js";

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

  it("puts the focus in the first field of a block just added, in view", async () => {
    const { page } = await openEditor(browser);
    const firstFields = [
      ["heading", "-level"],
      ["paragraph", "-align"],
      ["bulleted-list", "-items"],
      ["image", "-path"],
      ["link", "-link-type"],
      ["footnote", "-text"],
      ["table", "-caption"],
    ];
    for (const [position, [type, suffix]] of firstFields.entries()) {
      await page.locator(`[data-add-block="${type}"]`).focus();
      await page.keyboard.press("Enter");
      assert.equal(await focusedPlace(page), `card ${position + 2} ${suffix}`, type);
      assert.ok(await focusInView(page), type);
    }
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
