// The recovery copy follows the project through undo and redo, and the page
// goes through every copy that ended windows left: a copy that cannot be
// offered is reported and the next one asked for, one turned down makes way
// for the next, and restoring one tells how many more wait.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  answerNext,
  launchEditorBrowser,
  openEditor,
  recoveryCalls,
  statusLine,
} from "./support/editor-session.js";

function commandsOf(page) {
  return recoveryCalls(page).then((calls) => calls.map((call) => call.command.replace("_recovery_copy", "")));
}

function waitForRecoveryCall(page, command, count) {
  return page.waitForFunction(
    ([name, wanted]) =>
      window.__bridgeRecorder.recoveryCalls.filter((call) => call.command === name).length >= wanted,
    [command, count],
    { timeout: 5_000 },
  );
}

// One change of the title, as one keystroke that replaces it makes; with
// `thenUndo`, undone in the same task, long before a copy of it is due.
function typeTitle(page, text, { thenUndo = false } = {}) {
  return page.evaluate(
    ([value, undo]) => {
      const title = document.getElementById("document-title");
      title.value = value;
      title.dispatchEvent(
        new InputEvent("input", { bubbles: true, inputType: "insertText", data: value.at(-1) }),
      );
      if (undo) {
        document.getElementById("undo-button").click();
      }
    },
    [text, thenUndo],
  );
}

async function lastStoredTitle(page) {
  const stores = (await recoveryCalls(page)).filter((call) => call.command === "store_recovery_copy");
  return stores.at(-1).args.project.metadata.title;
}

function notice(page) {
  return page.evaluate(() => ({
    shown: !document.getElementById("recovery-notice").hidden,
    text: document.getElementById("recovery-notice-text").textContent,
    choice: !document.getElementById("recovery-choice").hidden,
  }));
}

function waitForNotice(page, text) {
  return page.waitForFunction(
    (wanted) => document.getElementById("recovery-notice-text").textContent === wanted,
    text,
    { timeout: 5_000 },
  );
}

const savedAt = new Date(2026, 11, 17, 8, 5).getTime();
const offerText = "Znaleziono niezapisany projekt z 17.12.2026 08:05.";

function leftCopy(title, othersLeft) {
  return {
    value: {
      state: "found",
      savedAt,
      othersLeft,
      project: {
        metadata: { title, language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false },
        blocks: [{ id: "p", type: "paragraph", text: title, textAlign: "left", fontSizePt: 11 }],
      },
    },
  };
}

describe("recovery copy through the history and the left copies", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("drops the copy whenever undo or redo reaches the saved step, and stores it again on the way back", async () => {
    const { page } = await openEditor(browser);
    await page.locator("#document-title").click();
    await typeTitle(page, "Raport");
    await waitForRecoveryCall(page, "store_recovery_copy", 1);
    await page.keyboard.press("Control+Z");
    await waitForRecoveryCall(page, "discard_recovery_copy", 1);
    await page.keyboard.press("Control+Shift+Z");
    await waitForRecoveryCall(page, "store_recovery_copy", 2);
    assert.equal(await lastStoredTitle(page), "Raport");
    assert.deepEqual(await commandsOf(page), ["read", "store", "discard", "store"]);

    await answerNext(page, "save_project_dialog", { value: { message: "Projekt zapisano do /tmp/r.json." } });
    await page.click("#save-project-button");
    await waitForRecoveryCall(page, "discard_recovery_copy", 2);
    // A change undone before its copy was due: the copy due is cancelled.
    await typeTitle(page, "Raport roczny", { thenUndo: true });
    await waitForRecoveryCall(page, "discard_recovery_copy", 3);
    await page.click("#redo-button");
    await waitForRecoveryCall(page, "store_recovery_copy", 3);
    assert.equal(await lastStoredTitle(page), "Raport roczny");
    assert.deepEqual(await commandsOf(page), [
      "read",
      "store",
      "discard",
      "store",
      "discard",
      "discard",
      "store",
    ]);
    await page.close();
  });

  it("reports copies that cannot be offered, offers the next, and after Odrzuć the one after", async () => {
    const { page } = await openEditor(browser, {
      answersAtStart: {
        read_recovery_copy: [
          {
            value: {
              state: "unreadable",
              path: "/home/ewa/.local/state/orvelle/recovery-00000000000000aa.json",
            },
          },
          { value: { state: "damaged", movedTo: "/home/ewa/.local/state/orvelle/recovery-damaged-1.json" } },
          leftCopy("Nowszy", 1),
          leftCopy("Starszy", 0),
        ],
      },
    });
    await waitForNotice(
      page,
      "Nie udało się odczytać kopii odzyskiwania: /home/ewa/.local/state/orvelle/recovery-00000000000000aa.json. " +
        "Kopia pozostaje na miejscu. " +
        "Kopia odzyskiwania była uszkodzona i została odłożona jako /home/ewa/.local/state/orvelle/recovery-damaged-1.json. " +
        offerText,
    );
    assert.equal((await notice(page)).choice, true);

    await page.click("#discard-recovery-button");
    assert.equal((await statusLine(page)).text, "Odrzucono niezapisany projekt.");
    await waitForNotice(page, offerText);
    assert.deepEqual(await notice(page), { shown: true, text: offerText, choice: true });
    assert.deepEqual(await commandsOf(page), ["read", "read", "read", "discard", "read"]);

    await page.click("#restore-recovery-button");
    assert.equal(await page.locator("#document-title").inputValue(), "Starszy");
    assert.equal((await notice(page)).shown, false, "nothing more waits");
    await page.close();
  });

  it("after Przywróć tells how many more copies wait", async () => {
    const { page } = await openEditor(browser, {
      answersAtStart: { read_recovery_copy: [leftCopy("Jeden", 2)] },
    });
    await waitForNotice(page, offerText);
    await page.click("#restore-recovery-button");
    assert.equal(await page.locator("#document-title").inputValue(), "Jeden");
    assert.deepEqual(await notice(page), {
      shown: true,
      text: "Czekają jeszcze 2 niezapisane projekty. Zostaną zaproponowane w nowym oknie programu.",
      choice: false,
    });
    // The restored work is kept up to date in its copy, the notice stays.
    await waitForRecoveryCall(page, "store_recovery_copy", 1);
    assert.equal(await lastStoredTitle(page), "Jeden");
    assert.equal((await notice(page)).shown, true);
    await page.close();
  });
});
