// The five operations and the image picker against a recorded host: what each
// sends, and what the page shows for the host's success, cancel and failure.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import {
  addOneBlockOfEveryOtherType,
  answerNext,
  bridgeCalls,
  cardTitles,
  controlOf,
  launchEditorBrowser,
  liveRegionText,
  openEditor,
  pageRoot,
  previewSource,
  statusLine,
} from "./support/editor-session.js";
import { hostBlock } from "../page/support/projects.js";

const normalLook = { background: "var(--success-soft)", color: "inherit" };
const errorLook = { background: "var(--danger-soft)", color: "var(--danger)" };
const bridgeMissingText =
  "Error: Nie znaleziono interfejsu invoke hosta aplikacji. Uruchom aplikację poleceniem scripts/run i odśwież okno.";

const metadata = {
  title: "Raport",
  language: "pl",
  author: "Ewa",
  subject: "",
  pdfUa: true,
  pdfForms: false,
};

async function waitForStatus(page, previous) {
  await page.waitForFunction(
    (old) => document.getElementById("status-message").textContent !== old,
    previous,
  );
  return statusLine(page);
}

function clearStatus(page) {
  return page.evaluate(() => {
    document.getElementById("status-message").textContent = "";
  });
}

// Clicks an operation's button and waits for the status line to report it
// (cleared first, so that a repeated message is still seen arriving).
async function runOperation(page, buttonId) {
  await clearStatus(page);
  await page.click(`#${buttonId}`);
  return waitForStatus(page, "");
}

async function makeExportable(page) {
  await page.fill("#document-title", "Raport");
  await (await controlOf(page, 0, "-text")).fill("Wstęp");
}

describe("operations of the editor page", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("saves the project as the form and the list stand, reporting the host's answer or failure", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await page.fill("#document-title", "Raport");
    await page.locator("#pdf-ua").uncheck();
    await answerNext(page, "save_project_dialog", { value: { message: "Projekt zapisano do /tmp/p.json." } });
    await answerNext(page, "save_project_dialog", { value: { message: "Zapis projektu anulowany." } });
    await answerNext(page, "save_project_dialog", { error: "Nie udało się zapisać pliku: /ro/p.json" });

    assert.deepEqual(await runOperation(page, "save-project-button"), {
      text: "Projekt zapisano do /tmp/p.json.",
      ...normalLook,
    });
    const [call] = await bridgeCalls(page);
    assert.equal(call.command, "save_project_dialog");
    assert.deepEqual(Object.keys(call.args), ["project"]);
    assert.deepEqual(call.args.project.metadata, {
      title: "Raport",
      language: "pl",
      author: "",
      subject: "",
      pdfUa: false,
      pdfForms: false,
    });
    assert.deepEqual(
      call.args.project.blocks.map((block) => [block.type, block.level]),
      [
        ["heading", 1],
        ["paragraph", undefined],
      ],
    );

    assert.deepEqual(await runOperation(page, "save-project-button"), {
      text: "Zapis projektu anulowany.",
      ...normalLook,
    });
    assert.deepEqual(await runOperation(page, "save-project-button"), {
      text: "Nie udało się zapisać projektu: Nie udało się zapisać pliku: /ro/p.json",
      ...errorLook,
    });
    assert.deepEqual(await cardTitles(page), ["1. Nagłówek", "2. Akapit"], "a failure changes nothing");
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("loads a project: drops legacy form fields, forces pdfForms off, and leaves everything alone on cancel or failure", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await page.fill("#document-title", "Otwarty");
    const loaded = {
      metadata: {
        title: "Wczytany",
        language: "en",
        author: "Ala",
        subject: "Test",
        pdfUa: false,
        pdfForms: true,
      },
      blocks: [
        hostBlock({ id: "f1", type: "form-field" }),
        hostBlock({ id: "h", type: "heading", level: 7, text: "Tytuł", textAlign: "justify" }),
        hostBlock({ id: "f2", type: "form-field" }),
        hostBlock({ id: "p", type: "paragraph", text: "Tekst" }),
        hostBlock({ id: "l", type: "link", text: "x", address: "a@b.pl" }),
        hostBlock({ id: "t", type: "table", caption: "Pusta" }),
        hostBlock({
          id: "t2",
          type: "table",
          caption: "Krzywa",
          columns: ["A", "B"],
          rows: [["1", "2", "3"], ["4"]],
        }),
        hostBlock({ id: "v", type: "video", path: "film.mp4" }),
      ],
    };
    await answerNext(page, "load_project_dialog", { value: loaded });
    assert.deepEqual(await runOperation(page, "load-project-button"), {
      text: "Projekt został wczytany. Usunięto 2 bloków formularzy z wcześniejszej wersji.",
      ...normalLook,
    });
    assert.deepEqual(await cardTitles(page), [
      "1. Nagłówek",
      "2. Akapit",
      "3. Łącze",
      "4. Tabela",
      "5. Tabela",
      "6. video",
    ]);
    assert.equal(await liveRegionText(page), "Zaktualizowano projekt. Liczba bloków: 6.");
    assert.deepEqual(
      await page.evaluate(() =>
        ["document-title", "document-language", "document-author", "document-subject"].map(
          (id) => document.getElementById(id).value,
        ),
      ),
      ["Wczytany", "en", "Ala", "Test"],
    );
    assert.equal(await page.locator("#pdf-ua").isChecked(), false);
    // Values no option stands for show as the first option and stay stored until chosen.
    assert.equal(await (await controlOf(page, 0, "-level")).inputValue(), "1");
    assert.equal(await (await controlOf(page, 0, "-align")).inputValue(), "left");
    assert.equal(await (await controlOf(page, 1, "-font-size")).inputValue(), "10");
    assert.equal(await (await controlOf(page, 2, "-link-type")).inputValue(), "url");
    const source = await previewSource(page);
    assert.ok(source.includes('<h7 style="text-align: left;">Tytuł</h7>'));
    assert.ok(source.includes('<p style="font-size: 11pt; text-align: left;">Tekst</p>'));
    // Tables are normalised when their cards are built, before validation and generation.
    assert.ok(
      source.includes(
        '<caption>Pusta</caption>\n        <thead>\n          <tr>\n            <th scope="col">Kolumna 1</th>',
      ),
    );
    assert.ok(source.includes("<td>1</td><td>2</td>\n") && source.includes("<td>4</td><td></td>\n"));
    assert.equal(await (await controlOf(page, 3, "-column-0")).inputValue(), "Kolumna 1");

    // pdfForms stays false in every later save; the unknown block travels back untouched.
    await answerNext(page, "save_project_dialog", { value: { message: "ok" } });
    await runOperation(page, "save-project-button");
    const saved = (await bridgeCalls(page)).at(-1).args.project;
    assert.equal(saved.metadata.pdfForms, false);
    assert.deepEqual(saved.blocks[5], loaded.blocks[7]);
    assert.deepEqual(saved.blocks[0], loaded.blocks[1], "stored values no option stands for are kept");
    assert.deepEqual(saved.blocks[3].columns, ["Kolumna 1"]);
    assert.deepEqual(saved.blocks[4].rows, [
      ["1", "2"],
      ["4", ""],
    ]);

    await answerNext(page, "load_project_dialog", { value: null });
    assert.deepEqual(await runOperation(page, "load-project-button"), {
      text: "Wczytywanie projektu anulowane.",
      ...normalLook,
    });
    await answerNext(page, "load_project_dialog", { error: "Niepoprawna struktura projektu JSON." });
    assert.deepEqual(await runOperation(page, "load-project-button"), {
      text: "Nie udało się wczytać projektu: Niepoprawna struktura projektu JSON.",
      ...errorLook,
    });
    assert.equal(await page.locator("#document-title").inputValue(), "Wczytany");
    assert.equal((await cardTitles(page)).length, 6);

    // A project without legacy blocks reports no removal.
    await answerNext(page, "load_project_dialog", {
      value: { metadata, blocks: [hostBlock({ id: "f", type: "footnote" })] },
    });
    assert.deepEqual(await runOperation(page, "load-project-button"), {
      text: "Projekt został wczytany.",
      ...normalLook,
    });
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("saves the freshly generated HTML document, errors or not", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await answerNext(page, "save_html_dialog", { value: { message: "Zapisano HTML do /tmp/export.html." } });
    await answerNext(page, "save_html_dialog", { value: { message: "Zapis HTML anulowany." } });
    await answerNext(page, "save_html_dialog", { error: "Nie udalo sie zapisac HTML do /ro/x.html" });
    assert.deepEqual(await runOperation(page, "export-html-button"), {
      text: "Zapisano HTML do /tmp/export.html.",
      ...normalLook,
    });
    const [call] = await bridgeCalls(page);
    assert.deepEqual(call, {
      command: "save_html_dialog",
      args: { payload: { html: await previewSource(page), suggestedFileName: "export.html" } },
    });
    assert.deepEqual(await runOperation(page, "export-html-button"), {
      text: "Zapis HTML anulowany.",
      ...normalLook,
    });
    assert.deepEqual(await runOperation(page, "export-html-button"), {
      text: "Nie udało się zapisać HTML: Nie udalo sie zapisac HTML do /ro/x.html",
      ...errorLook,
    });
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("refuses export while errors remain, and otherwise sends the document with the print stylesheet", async () => {
    const { page, pageErrors } = await openEditor(browser);
    let stylesheetFetches = 0;
    let stylesheetAnswer = "serve";
    await page.route("**/css/print.css", (route) => {
      stylesheetFetches += 1;
      return stylesheetAnswer === "serve"
        ? route.continue()
        : route.fulfill({ status: 404, body: "missing" });
    });

    // Refused: no stylesheet fetch, no host call, focus on the validation area.
    const fetchesBefore = stylesheetFetches;
    assert.deepEqual(await runOperation(page, "export-pdf-button"), {
      text: "Eksport zatrzymany. Popraw błędy walidacji.",
      ...errorLook,
    });
    assert.equal(await page.evaluate(() => document.activeElement.id), "validation-summary");
    assert.equal(stylesheetFetches, fetchesBefore);
    assert.deepEqual(await bridgeCalls(page), []);

    // Sent: a first heading of level 2 only warns, which never stops an export.
    await makeExportable(page);
    await (await controlOf(page, 0, "-level")).selectOption("2");
    await page.locator("#pdf-ua").uncheck();
    assert.equal(await page.locator("#validation-summary").getAttribute("class"), "validation-summary");
    await answerNext(page, "export_pdf", { value: { message: "Wyeksportowano PDF do /tmp/document.pdf." } });
    assert.deepEqual(await runOperation(page, "export-pdf-button"), {
      text: "Wyeksportowano PDF do /tmp/document.pdf.",
      ...normalLook,
    });
    const [call] = await bridgeCalls(page);
    // Beside the five members the host checks the PDF against the project.
    const { project: sentProject, ...specified } = call.args.payload;
    assert.deepEqual(
      { ...call, args: { payload: specified } },
      {
        command: "export_pdf",
        args: {
          payload: {
            html: await previewSource(page),
            css: await readFile(join(pageRoot, "css", "print.css"), "utf8"),
            documentTitle: "Raport",
            pdfUa: false,
            pdfForms: false,
          },
        },
      },
    );
    assert.equal(sentProject.metadata.title, "Raport");
    assert.equal(sentProject.metadata.pdfUa, false);

    await answerNext(page, "export_pdf", { value: { message: "Eksport PDF anulowany." } });
    assert.deepEqual(await runOperation(page, "export-pdf-button"), {
      text: "Eksport PDF anulowany.",
      ...normalLook,
    });
    await answerNext(page, "export_pdf", { error: "Prince zakonczyl sie bledem: brak czcionki" });
    assert.deepEqual(await runOperation(page, "export-pdf-button"), {
      text: "Nie udało się wyeksportować PDF: Prince zakonczyl sie bledem: brak czcionki",
      ...errorLook,
    });

    // A stylesheet that cannot be fetched stops the export before the host is asked.
    stylesheetAnswer = "missing";
    const callsBefore = (await bridgeCalls(page)).length;
    const refused = await runOperation(page, "export-pdf-button");
    assert.equal(
      refused.text,
      "Nie udało się wyeksportować PDF: Error: Nie można pobrać arkusza ./css/print.css (HTTP 404).",
    );
    assert.equal((await bridgeCalls(page)).length, callsBefore);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("names the built-in renderer beside the export's message", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await makeExportable(page);
    await answerNext(page, "export_pdf", {
      value: { message: "Wyeksportowano PDF do /tmp/document.pdf.", renderer: "chromium" },
    });
    assert.deepEqual(await runOperation(page, "export-pdf-button"), {
      text:
        "Wyeksportowano PDF do /tmp/document.pdf. " +
        "Nie znaleziono programu Prince, więc PDF utworzył wbudowany renderer (Chromium).",
      ...normalLook,
    });
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  // A renderer's whole error output can run to megabytes: the line shows the
  // start, the disclosure below it holds the whole text, closed until asked.
  it("shows a long failure cut short, with the whole text at hand", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await makeExportable(page);
    const prefix = "Nie udało się wyeksportować PDF: Prince zakonczyl sie bledem: ";
    // The cut falls inside the emoji's surrogate pair, which is kept whole.
    const start = "x".repeat(999 - prefix.length);
    const errors = `${start}😀${"y".repeat(200000)}`;
    await answerNext(page, "export_pdf", { error: `Prince zakonczyl sie bledem: ${errors}` });
    assert.deepEqual(await runOperation(page, "export-pdf-button"), {
      text: `${prefix}${start}… (skrócono, całość poniżej)`,
      ...errorLook,
    });
    const whole = page.locator("#status-whole");
    assert.equal(await whole.isVisible(), true);
    assert.equal(await page.locator("#status-whole-text").isVisible(), false);
    await page.getByText("Pokaż cały komunikat").click();
    assert.equal(await page.locator("#status-whole-text").textContent(), `${prefix}${errors}`);

    await answerNext(page, "export_pdf", { error: "Prince zakonczyl sie bledem: brak czcionki" });
    assert.equal((await runOperation(page, "export-pdf-button")).text, `${prefix}brak czcionki`);
    assert.equal(await whole.isVisible(), false);
    assert.equal(await page.locator("#status-whole-text").textContent(), "");
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("picks an image file into the block the card was built for", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await page.click('[data-add-block="image"]');
    const browse = () => page.getByRole("button", { name: "Wstaw obraz z dysku" }).click();
    const pathValue = async (position) => (await controlOf(page, position, "-path")).inputValue();

    await answerNext(page, "select_image_file", { value: "/home/ewa/kot.png" });
    await browse();
    assert.deepEqual(await waitForStatus(page, "Dodano blok: Obraz."), {
      text: "Wybrano plik obrazu.",
      ...normalLook,
    });
    assert.equal(await pathValue(2), "/home/ewa/kot.png");
    assert.ok((await previewSource(page)).includes('<img src="/home/ewa/kot.png" alt="" />'));
    assert.deepEqual((await bridgeCalls(page)).at(-1), { command: "select_image_file", args: {} });

    for (const cancelled of [null, ""]) {
      await clearStatus(page);
      await answerNext(page, "select_image_file", { value: cancelled });
      await browse();
      assert.deepEqual(await waitForStatus(page, ""), {
        text: "Wybór pliku obrazu anulowany.",
        ...normalLook,
      });
      assert.equal(await pathValue(2), "/home/ewa/kot.png");
    }
    await answerNext(page, "select_image_file", { error: "command select_image_file not found" });
    await browse();
    assert.deepEqual(await waitForStatus(page, "Wybór pliku obrazu anulowany."), {
      text: "Nie udało się wybrać pliku obrazu: command select_image_file not found",
      ...errorLook,
    });

    // The list changes while the dialog is open: the path follows the block.
    await answerNext(page, "select_image_file", { hold: true });
    await browse();
    await page.locator('#blocks-list > li >> nth=0 >> [data-action="remove"]').click();
    await page.evaluate(() => window.__bridgeRecorder.settleHeld("/home/ewa/pies.png"));
    assert.deepEqual(await waitForStatus(page, "Usunięto blok: Nagłówek."), {
      text: "Wybrano plik obrazu.",
      ...normalLook,
    });
    assert.equal(await pathValue(1), "/home/ewa/pies.png");
    assert.ok((await previewSource(page)).includes('<img src="/home/ewa/pies.png" alt="" />'));

    // ... and is dropped when the block is gone.
    await answerNext(page, "select_image_file", { hold: true });
    await browse();
    await page.locator('#blocks-list > li >> nth=1 >> [data-action="remove"]').click();
    await page.evaluate(() => window.__bridgeRecorder.settleHeld("/home/ewa/kot2.png"));
    assert.deepEqual(await waitForStatus(page, "Usunięto blok: Obraz."), {
      text: "Nie udało się wybrać pliku obrazu: blok obrazu został usunięty.",
      ...errorLook,
    });
    assert.ok(!(await previewSource(page)).includes("kot2.png"));
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("reports the missing host bridge for every operation that needs it", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await addOneBlockOfEveryOtherType(page);
    await makeExportable(page);
    await (await controlOf(page, 4, "-alt")).fill("x");
    await (await controlOf(page, 5, "-text")).fill("x");
    await (await controlOf(page, 5, "-address")).fill("x");
    await (await controlOf(page, 6, "-text")).fill("x");
    await (await controlOf(page, 6, "-note-text")).fill("x");
    await (await controlOf(page, 7, "-caption")).fill("x");
    await page.evaluate(() => delete window.__HOST_BRIDGE__);
    const prefixes = [
      ["save-project-button", "Nie udało się zapisać projektu: "],
      ["load-project-button", "Nie udało się wczytać projektu: "],
      ["export-html-button", "Nie udało się zapisać HTML: "],
      ["export-pdf-button", "Nie udało się wyeksportować PDF: "],
    ];
    for (const [buttonId, prefix] of prefixes) {
      assert.deepEqual(await runOperation(page, buttonId), {
        text: prefix + bridgeMissingText,
        ...errorLook,
      });
    }
    await page.getByRole("button", { name: "Wstaw obraz z dysku" }).click();
    assert.deepEqual(await waitForStatus(page, prefixes.at(-1)[1] + bridgeMissingText), {
      text: "Nie udało się wybrać pliku obrazu: " + bridgeMissingText,
      ...errorLook,
    });
    assert.equal((await cardTitles(page)).length, 8);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});
