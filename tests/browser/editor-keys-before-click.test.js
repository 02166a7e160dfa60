// Keys typed before a click belong to the field that had the focus when they
// were typed, also when the page sees them after the click. Events are sent
// through the browser's input layer with the times they were made, as a busy
// page receives them: the click first, then keys made before it.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { launchEditorBrowser, openEditor } from "./support/editor-session.js";

async function inputSender(page) {
  const session = await page.context().newCDPSession(page);
  const clickAt = async (selector, timestamp) => {
    await page.locator(selector).scrollIntoViewIfNeeded();
    const box = await page.locator(selector).boundingBox();
    const at = { x: box.x + box.width / 2, y: box.y + box.height / 2, button: "left", clickCount: 1 };
    await session.send("Input.dispatchMouseEvent", { type: "mousePressed", timestamp, ...at });
    await session.send("Input.dispatchMouseEvent", { type: "mouseReleased", timestamp, ...at });
  };
  const key = async (key, timestamp) => {
    const named = { Backspace: 8, Enter: 13 };
    const code = named[key];
    const text = code === undefined ? key : code === 13 ? "\r" : undefined;
    const common = { key, timestamp, windowsVirtualKeyCode: code ?? key.toUpperCase().charCodeAt(0) };
    await session.send("Input.dispatchKeyEvent", { type: text ? "keyDown" : "rawKeyDown", text, ...common });
    await session.send("Input.dispatchKeyEvent", { type: "keyUp", ...common });
  };
  return { clickAt, key };
}

const valueOf = (page, id) => page.locator(`#${id}`).inputValue();

describe("keys typed before a click", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("land where the caret was at the click, and later keys where the click put it", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await page.fill("#document-author", "");
    await page.fill("#document-title", "Protokol");
    await page.locator("#document-title").evaluate((field) => field.setSelectionRange(8, 8));
    const send = await inputSender(page);
    const clickTime = Date.now() / 1000;

    await send.clickAt("#document-author", clickTime);
    for (const [offset, key] of [
      [-0.3, "y"],
      [-0.2, "Backspace"],
      [-0.1, "!"],
    ]) {
      await send.key(key, clickTime + offset);
    }
    await send.key("J", clickTime + 0.1);

    assert.equal(await valueOf(page, "document-title"), "Protokol!");
    assert.equal(await valueOf(page, "document-author"), "J");
    assert.equal(await page.evaluate(() => document.activeElement.id), "document-author");
    // The editor took the redirected keys as typing in the title.
    assert.match(await page.locator("#html-preview-source").inputValue(), /<title>Protokol!<\/title>/);
    await page.click("#undo-button");
    assert.equal(await valueOf(page, "document-author"), "");
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("go in order into a text area, new lines included, and keys after the click stay put", async () => {
    const { page, pageErrors } = await openEditor(browser);
    const area = page.locator("textarea").first();
    await area.fill("Akapit");
    const send = await inputSender(page);
    const clickTime = Date.now() / 1000;
    await send.clickAt("#document-title", clickTime);
    await send.key("Enter", clickTime - 0.2);
    await send.key("x", clickTime - 0.1);
    assert.equal(await area.inputValue(), "Akapit\nx");

    // With no click overtaking them, keys go to the focused field as always.
    await send.key("z", Date.now() / 1000);
    assert.equal(await area.inputValue(), "Akapit\nx");
    assert.ok((await valueOf(page, "document-title")).endsWith("z"));
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});
