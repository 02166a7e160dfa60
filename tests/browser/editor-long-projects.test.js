// A long project in the editor: its cards are built a slice at a time while
// the page goes on taking keys, a progress line says how far the list has
// come, a card asked for before its slice is built on the spot, and a change
// of the list while it is being built starts the list over.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  answerNext,
  focusedPlace,
  launchEditorBrowser,
  openEditor,
  paragraphs,
} from "./support/editor-session.js";

const blockCount = 1000;

const longProject = {
  metadata: { title: "Długi", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false },
  blocks: paragraphs(blockCount),
};

// From here on the page notes each state of the progress line, and at each
// key whether the cards were still being built.
function recordBuilding(page) {
  return page.evaluate(() => {
    const progress = document.getElementById("blocks-progress");
    const record = { progress: [], keysWhileBuilding: [] };
    new MutationObserver(() =>
      record.progress.push({
        hidden: progress.hidden,
        count: progress.textContent.replace(/\s+/g, " ").trim(),
      }),
    ).observe(progress, { attributes: true, subtree: true, childList: true, characterData: true });
    document.addEventListener("input", () => record.keysWhileBuilding.push(!progress.hidden));
    window.__buildingRecord = record;
  });
}

// Clicks the load button and returns once the project is loaded, while its
// cards may still be being built.
async function startLoading(page) {
  await answerNext(page, "load_project_dialog", { value: longProject });
  await page.click("#load-project-button");
  await page.waitForFunction(() =>
    document.getElementById("status-message").textContent.startsWith("Projekt"),
  );
}

function allCardsBuilt(page) {
  return page.waitForFunction(
    (count) =>
      document.getElementById("blocks-progress").hidden &&
      document.getElementById("blocks-list").children.length === count,
    blockCount,
  );
}

function cardIds(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll("#blocks-list > li")].map((card) => card.dataset.blockId),
  );
}

describe("a long project's cards", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("are built in slices with their progress shown, while typing goes on", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await recordBuilding(page);
    await startLoading(page);
    await page.locator("#document-title").press("End");
    await page.keyboard.type(" rok");
    await allCardsBuilt(page);

    const { progress, keysWhileBuilding } = await page.evaluate(() => window.__buildingRecord);
    const shown = progress.filter((state) => !state.hidden).map((state) => state.count);
    const built = shown.map((count) => Number(count.match(/(\d+) z 1000$/)[1]));
    assert.ok(shown[0].startsWith("Przygotowywanie bloków:"), shown[0]);
    assert.equal(built[0], 100, "the cards that fill the window come at once");
    assert.ok(new Set(built).size > 2, `more than one slice: ${built}`);
    built.slice(1).forEach((count, i) => assert.ok(count >= built[i], `the count only grows: ${built}`));
    assert.ok(progress.at(-1).hidden, "the line goes once every card stands");
    assert.ok(keysWhileBuilding.includes(true), `keys handled while building: ${keysWhileBuilding}`);
    assert.equal(await page.inputValue("#document-title"), "Długi rok");
    assert.equal(
      await page.locator("#blocks-list > li:last-child .block-title").textContent(),
      "1000. Akapit",
    );
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("give the focus to a card that its slice has not reached yet", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await startLoading(page);
    await allCardsBuilt(page);
    await page.locator('#blocks-list > li:nth-child(950) [data-action="remove"]').click();

    assert.equal(await focusedPlace(page), "card 949 title");
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "950. Akapit");
    assert.equal(await page.inputValue("#block-p950-text"), "Akapit 950");
    await page.waitForFunction(() => document.getElementById("blocks-list").children.length === 999);
    assert.equal(new Set(await cardIds(page)).size, 999, "each card once");
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("stay built ahead of the focus, so that Tab goes on down the list", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await startLoading(page);
    // A click rests the slices for a moment; the focus then moves by keys only.
    await page.click("#document-title");
    const built = await page.evaluate(() => {
      const cards = [...document.getElementById("blocks-list").children];
      [...cards.at(-1).querySelectorAll("button")].at(-1).focus();
      return cards.length;
    });
    await page.keyboard.press("Tab");

    assert.equal(await focusedPlace(page), `card ${built} move-up`);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("start over when the list changes while they are being built", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await recordBuilding(page);
    await startLoading(page);
    await page.locator('#blocks-list > li:first-child [data-action="move-down"]').click();
    await allCardsBuilt(page);

    const { progress } = await page.evaluate(() => window.__buildingRecord);
    const counts = progress.filter((state) => !state.hidden).map((state) => state.count);
    assert.ok(counts.filter((count) => count.endsWith(" 100 z 1000")).length >= 2, `built anew: ${counts}`);
    const expected = longProject.blocks.map((block) => block.id);
    [expected[0], expected[1]] = [expected[1], expected[0]];
    assert.deepEqual(await cardIds(page), expected);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});
