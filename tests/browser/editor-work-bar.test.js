// The work bar: the status, "Cofnij" and "Ponów", the unsaved mark and the
// recovery copy's notice stay at the top of the window however far the page
// is scrolled, while the status line and the operations panel stay where
// they stand.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  cardTitles,
  controlOf,
  focusInView,
  focusedPlace,
  launchEditorBrowser,
  loadProject,
  openEditor,
  statusLine,
} from "./support/editor-session.js";

// What the bar shows of the status line: the text drawn from its attribute,
// and its look.
function statusMirror(page) {
  return page.locator("#status-mirror").evaluate((mirror) => {
    const style = getComputedStyle(mirror);
    return {
      shown: getComputedStyle(mirror, "::before").content,
      background: style.backgroundColor,
      color: style.color,
    };
  });
}

const normalLook = { background: "rgb(236, 253, 245)", color: "rgb(30, 25, 19)" };
const errorLook = { background: "rgb(255, 241, 242)", color: "rgb(159, 18, 57)" };

// Whether the bar stands at the window's top edge with the history buttons
// reachable there: nothing lies over their middles.
function barAtTop(page) {
  return page.evaluate(() => {
    const reachable = (id) => {
      const element = document.getElementById(id);
      const { left, top, width, height } = element.getBoundingClientRect();
      return document.elementFromPoint(left + width / 2, top + height / 2) === element;
    };
    return {
      scrolled: window.scrollY > 0,
      top: document.getElementById("work-bar").getBoundingClientRect().top,
      undo: reachable("undo-button"),
      redo: reachable("redo-button"),
    };
  });
}

function scrollToBottom(page) {
  return page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
}

function paragraphs(count) {
  return Array.from({ length: count }, (_, index) => ({
    id: `p${index}`,
    type: "paragraph",
    text: `Akapit ${index + 1}`,
    textAlign: "left",
    fontSizePt: 11,
  }));
}

const longProject = {
  metadata: { title: "Protokół", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false },
  blocks: [{ id: "h", type: "heading", level: 1, text: "Sesja rady", textAlign: "left" }, ...paragraphs(12)],
};

describe("the work bar", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser({ viewport: { width: 1280, height: 800 } });
  });
  after(async () => {
    await browser?.close();
  });

  it("holds the history and the recovery notice, and leaves the status line and the operations where they are", async () => {
    const { page, pageErrors } = await openEditor(browser);
    const placement = await page.evaluate(() => {
      const bar = document.getElementById("work-bar");
      const status = document.getElementById("status-message");
      const operations = document.querySelector('section[aria-labelledby="actions-heading"]');
      return {
        inBar: ["undo-button", "redo-button", "unsaved-mark", "recovery-notice"].map((id) => [
          id,
          document.querySelectorAll(`[id="${id}"]`).length === 1 && bar.contains(document.getElementById(id)),
        ]),
        barBetween: [bar.previousElementSibling.tagName, bar.nextElementSibling.id],
        statusPanel: status.closest("section").getAttribute("aria-labelledby"),
        statusBefore: status.nextElementSibling.id,
        operations: [...operations.querySelectorAll("button")].map((button) => button.id),
      };
    });
    assert.deepEqual(placement, {
      inBar: [
        ["undo-button", true],
        ["redo-button", true],
        ["unsaved-mark", true],
        ["recovery-notice", true],
      ],
      barBetween: ["HEADER", "main-content"],
      statusPanel: "validation-heading",
      statusBefore: "validation-summary",
      operations: [
        "new-project-button",
        "save-project-button",
        "load-project-button",
        "export-html-button",
        "export-pdf-button",
      ],
    });
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("stays at the top while the page scrolls and shows the status as the status line does", async () => {
    const { page, pageErrors } = await openEditor(browser);
    assert.deepEqual(await statusMirror(page), { shown: '"Aplikacja gotowa do pracy." / ""', ...normalLook });

    await page.click('[data-add-block="paragraph"]');
    await scrollToBottom(page);
    assert.deepEqual(await barAtTop(page), { scrolled: true, top: 0, undo: true, redo: true });
    assert.deepEqual(await statusMirror(page), { shown: '"Dodano blok: Akapit." / ""', ...normalLook });
    assert.equal(await page.locator("#unsaved-mark").isVisible(), true);

    await page.click("#undo-button");
    assert.deepEqual(await cardTitles(page), ["1. Nagłówek", "2. Akapit"]);
    assert.deepEqual(await statusMirror(page), { shown: '"Cofnięto zmianę." / ""', ...normalLook });

    await page.click("#export-pdf-button");
    assert.equal((await statusLine(page)).text, "Eksport zatrzymany. Popraw błędy walidacji.");
    assert.deepEqual(await statusMirror(page), {
      shown: '"Eksport zatrzymany. Popraw błędy walidacji." / ""',
      ...errorLook,
    });
    await scrollToBottom(page);
    assert.deepEqual(await barAtTop(page), { scrolled: true, top: 0, undo: true, redo: true });
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("shows the status without saying it twice: the status line alone is announced and holds the text", async () => {
    const { page } = await openEditor(browser);
    await page.click('[data-add-block="image"]');
    const mirror = await page.locator("#status-mirror").evaluate((element) => ({
      text: element.textContent,
      announced: element.closest("[aria-live], [role=status], [role=alert]") !== null,
    }));
    assert.deepEqual(mirror, { text: "", announced: false });
    assert.equal(await page.getByText("Dodano blok: Obraz.", { exact: true }).count(), 1);
    await page.close();
  });

  it("keeps the fields that the keyboard or the editor brings into view clear of the bar", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await page.setViewportSize({ width: 1280, height: 600 });
    await loadProject(page, longProject);
    // Tabbing backwards up the page: each field the page scrolls to stands below the bar.
    await (await controlOf(page, 12, "-text")).focus();
    for (let field = 0; field < 12; field++) {
      await page.keyboard.press("Shift+Tab");
      assert.ok(await focusInView(page), await focusedPlace(page));
    }
    // An undo far from the field it changes brings that field back into view.
    await (await controlOf(page, 1, "-text")).fill("Zmieniony");
    await scrollToBottom(page);
    await page.keyboard.press("Control+Z");
    assert.equal(await focusedPlace(page), "card 1 -text");
    assert.ok(await focusInView(page));
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});
