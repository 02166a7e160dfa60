// The page's side of the recovery copy against a recorded host: when the
// unsaved project is handed over and when the copy is dropped, the offer of a
// copy found at start, and the answer to the window's closing.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  answerNext,
  cardTitles,
  focusedPlace,
  launchEditorBrowser,
  loadProject,
  openEditor,
  recoveryCalls,
  statusLine,
} from "./support/editor-session.js";

const recoveredProject = {
  metadata: { title: "Odzyskany", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: true },
  blocks: [
    { id: "a", type: "heading", level: 1, text: "Rozdział", textAlign: "left" },
    { id: "b", type: "form-field", text: "stare pole" },
    { id: "c", type: "paragraph", text: "Tekst sprzed awarii", textAlign: "left", fontSizePt: 11 },
  ],
};

// 17 December 2026, 08:05 on the machine's clock, as the host reports it.
const savedAt = new Date(2026, 11, 17, 8, 5).getTime();

function commandsOf(page) {
  return recoveryCalls(page).then((calls) => calls.map((call) => call.command));
}

function countOf(page, command) {
  return commandsOf(page).then((commands) => commands.filter((name) => name === command).length);
}

// Time on the page's clock passes at once: every timer due in it has run.
function letTimePass(page, milliseconds) {
  return page.clock.runFor(milliseconds);
}

function waitForRecoveryCall(page, command, count = 1) {
  return page.waitForFunction(
    ([name, wanted]) =>
      window.__bridgeRecorder.recoveryCalls.filter((call) => call.command === name).length >= wanted,
    [command, count],
    { timeout: 5_000 },
  );
}

async function typeTitle(page, text) {
  await page.locator("#document-title").click();
  await page.keyboard.type(text);
}

function notice(page) {
  return page.evaluate(() => ({
    shown: !document.getElementById("recovery-notice").hidden,
    text: document.getElementById("recovery-notice-text").textContent,
    choice: !document.getElementById("recovery-choice").hidden,
  }));
}

describe("recovery copy in the page", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser();
    // The page's timers run on a clock that the tests move on.
    await browser.context.clock.install();
  });
  after(async () => {
    await browser?.close();
  });

  it("asks for a copy at start and hands unsaved work over soon after a keystroke, never inside it", async () => {
    const { page } = await openEditor(browser);
    assert.deepEqual(await commandsOf(page), ["read_recovery_copy"]);
    assert.deepEqual(await notice(page), { shown: false, text: "", choice: false });
    await letTimePass(page, 2_500);
    assert.deepEqual(await commandsOf(page), ["read_recovery_copy"], "nothing unsaved, nothing stored");

    const callsRightAfterKeystroke = await page.evaluate(() => {
      const title = document.getElementById("document-title");
      title.value = "Raport";
      title.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: "t" }));
      return window.__bridgeRecorder.recoveryCalls.map((call) => call.command);
    });
    assert.deepEqual(callsRightAfterKeystroke, ["read_recovery_copy"], "not on the keystroke's path");
    await waitForRecoveryCall(page, "store_recovery_copy");
    const [store] = (await recoveryCalls(page)).slice(-1);
    assert.equal(store.args.project.metadata.title, "Raport");
    assert.equal(store.args.project.blocks.length, 2);
    await page.close();
  });

  it("stores again at least every two seconds while typing goes on", async () => {
    const { page } = await openEditor(browser);
    await page.locator("#document-title").click();
    for (let typed = 0; typed < 3_500; typed += 150) {
      await page.keyboard.type("a");
      await letTimePass(page, 150);
    }
    const stores = (await commandsOf(page)).filter((command) => command === "store_recovery_copy");
    assert.ok(stores.length >= 2, `stored ${stores.length} times while typing`);
    await page.close();
  });

  it("drops the copy when the work is saved, loaded over or replaced while saved, and keeps it for unsaved work replaced", async () => {
    const { page } = await openEditor(browser);
    const lastCommand = async () => (await commandsOf(page)).at(-1);

    await typeTitle(page, "Raport");
    await answerNext(page, "save_project_dialog", { value: { message: "Projekt zapisano do /tmp/r.json." } });
    await page.click("#save-project-button");
    await waitForRecoveryCall(page, "discard_recovery_copy");
    await letTimePass(page, 2_500);
    assert.equal(await lastCommand(), "discard_recovery_copy", "saved work is not stored again");

    await page.click("#new-project-button");
    await waitForRecoveryCall(page, "discard_recovery_copy", 2);

    const storesBefore = await countOf(page, "store_recovery_copy");
    await page.click('[data-add-block="paragraph"]');
    await waitForRecoveryCall(page, "store_recovery_copy", storesBefore + 1);
    const countBefore = (await recoveryCalls(page)).length;
    await page.click("#new-project-button");
    await letTimePass(page, 2_500);
    assert.equal((await recoveryCalls(page)).length, countBefore, "the copy of the replaced work stays");

    await page.click('[data-add-block="paragraph"]');
    await loadProject(page, recoveredProject);
    await waitForRecoveryCall(page, "discard_recovery_copy", 3);
    await page.close();
  });

  it("offers a copy found at start and restores it through the load path, unsaved", async () => {
    const { page } = await openEditor(browser, {
      answersAtStart: {
        read_recovery_copy: [{ value: { state: "found", savedAt, project: recoveredProject } }],
      },
    });
    await page.waitForFunction(() => !document.getElementById("recovery-notice").hidden);
    assert.deepEqual(await notice(page), {
      shown: true,
      text: "Znaleziono niezapisany projekt z 17.12.2026 08:05.",
      choice: true,
    });
    assert.deepEqual(await cardTitles(page), ["1. Nagłówek", "2. Akapit"], "the default project still opens");
    assert.equal((await statusLine(page)).text, "Aplikacja gotowa do pracy.");
    assert.equal(await focusedPlace(page), "#restore-recovery-button", "the offer takes the focus");

    // Work begun beside the offer never overwrites the copy on offer.
    await typeTitle(page, "Nowy");
    await letTimePass(page, 2_500);
    assert.deepEqual(await commandsOf(page), ["read_recovery_copy"]);

    await page.click("#restore-recovery-button");
    assert.equal(
      (await statusLine(page)).text,
      "Przywrócono niezapisany projekt. Usunięto 1 bloków formularzy z wcześniejszej wersji.",
    );
    assert.deepEqual(await cardTitles(page), ["1. Nagłówek", "2. Akapit"]);
    assert.equal(await page.locator("#document-title").inputValue(), "Odzyskany");
    assert.ok((await page.locator("#html-preview-source").inputValue()).includes("Tekst sprzed awarii"));
    assert.equal(await page.locator("#unsaved-mark").textContent(), "Niezapisane zmiany");
    assert.equal(await focusedPlace(page), "#document-title");
    assert.equal((await notice(page)).shown, false);
    // Still unsaved: the copy is kept up to date, not dropped.
    await waitForRecoveryCall(page, "store_recovery_copy");
    assert.equal((await recoveryCalls(page)).at(-1).args.project.metadata.pdfForms, false);
    assert.ok(!(await commandsOf(page)).includes("discard_recovery_copy"));
    // The restore is one step of the history like a load.
    await page.keyboard.press("Control+Z");
    assert.equal(await page.locator("#document-title").inputValue(), "Nowy");
    await page.close();
  });

  it("restores the offered copy with Enter at start and says so in the status line and the work bar", async () => {
    const { page } = await openEditor(browser, {
      answersAtStart: {
        read_recovery_copy: [
          {
            value: {
              state: "found",
              savedAt,
              project: { ...recoveredProject, blocks: [recoveredProject.blocks[2]] },
            },
          },
        ],
      },
    });
    await page.waitForFunction(() => document.activeElement.id === "restore-recovery-button");
    await page.keyboard.press("Enter");
    assert.deepEqual(await statusLine(page), {
      text: "Przywrócono niezapisany projekt.",
      background: "var(--success-soft)",
      color: "inherit",
    });
    assert.equal(
      await page.locator("#status-mirror").getAttribute("data-status"),
      "Przywrócono niezapisany projekt.",
    );
    assert.deepEqual(await cardTitles(page), ["1. Akapit"]);
    assert.equal(await focusedPlace(page), "#document-title");
    await page.close();
  });

  it("leaves the focus where the user has begun when the offer comes later", async () => {
    const { page } = await openEditor(browser, {
      answersAtStart: { read_recovery_copy: [{ hold: true }] },
    });
    await typeTitle(page, "Już piszę");
    await page.evaluate((copy) => window.__bridgeRecorder.settleHeld(copy), {
      state: "found",
      savedAt,
      project: recoveredProject,
    });
    await page.waitForFunction(() => !document.getElementById("recovery-notice").hidden);
    assert.equal(await focusedPlace(page), "#document-title");
    await page.keyboard.type("!");
    assert.equal(await page.locator("#document-title").inputValue(), "Już piszę!");
    await page.close();
  });

  it("drops an offered copy on Odrzuć, then keeps the work begun beside the offer", async () => {
    const { page } = await openEditor(browser, {
      answersAtStart: {
        read_recovery_copy: [{ value: { state: "found", savedAt, project: recoveredProject } }],
      },
    });
    await page.waitForFunction(() => !document.getElementById("recovery-notice").hidden);
    await typeTitle(page, "Nowy");
    await page.click("#discard-recovery-button");
    assert.equal((await statusLine(page)).text, "Odrzucono niezapisany projekt.");
    assert.equal((await notice(page)).shown, false);
    await waitForRecoveryCall(page, "store_recovery_copy");
    assert.deepEqual(await commandsOf(page), [
      "read_recovery_copy",
      "discard_recovery_copy",
      "read_recovery_copy",
      "store_recovery_copy",
    ]);
    assert.equal((await recoveryCalls(page)).at(-1).args.project.metadata.title, "Nowy");
    await page.close();
  });

  const notices = [
    {
      name: "a copy that the host set aside as damaged",
      answer: {
        value: { state: "damaged", movedTo: "/home/ewa/.local/state/orvelle/recovery.damaged-1.json" },
      },
      text: "Kopia odzyskiwania była uszkodzona i została odłożona jako /home/ewa/.local/state/orvelle/recovery.damaged-1.json.",
    },
    {
      name: "a copy that the host cannot read",
      answer: { error: "Nie udało się odczytać pliku: /x" },
      text: "Nie udało się odczytać kopii odzyskiwania: Nie udało się odczytać pliku: /x",
    },
  ];
  for (const { name, answer, text } of notices) {
    it(`reports ${name} without offering it`, async () => {
      const { page } = await openEditor(browser, { answersAtStart: { read_recovery_copy: [answer] } });
      await page.waitForFunction(() => !document.getElementById("recovery-notice").hidden);
      assert.deepEqual(await notice(page), { shown: true, text, choice: false });
      assert.equal((await statusLine(page)).text, "Aplikacja gotowa do pracy.");
      await page.close();
    });
  }

  it("reports a copy that cannot be stored until one can", async () => {
    const { page } = await openEditor(browser);
    await answerNext(page, "store_recovery_copy", { error: "Nie udało się zapisać pliku: /s/recovery.json" });
    await typeTitle(page, "A");
    await page.waitForFunction(() => !document.getElementById("recovery-notice").hidden);
    assert.deepEqual(await notice(page), {
      shown: true,
      text: "Nie udało się zapisać kopii odzyskiwania: Nie udało się zapisać pliku: /s/recovery.json",
      choice: false,
    });
    await typeTitle(page, "B");
    await waitForRecoveryCall(page, "store_recovery_copy", 2);
    await page.waitForFunction(() => document.getElementById("recovery-notice").hidden);
    await page.close();
  });

  it("gives the window, as it closes, the unsaved project and nothing when all is saved", async () => {
    const { page } = await openEditor(browser);
    const closingAnswer = () =>
      page.evaluate(() => {
        const event = new CustomEvent("orvelle:window-closing", { detail: {} });
        document.dispatchEvent(event);
        return event.detail.recoveryCopy ?? null;
      });
    assert.equal(await closingAnswer(), null);
    await typeTitle(page, "Ostatnie słowo");
    const copy = JSON.parse(await closingAnswer());
    assert.equal(copy.project.metadata.title, "Ostatnie słowo");
    await page.close();
  });
});
