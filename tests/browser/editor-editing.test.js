// Editing in the real page: start-up, the block list, every kind of field, the
// table editor, the metadata form and the preview frame.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import {
  addOneBlockOfEveryOtherType,
  blockTypes,
  cardTitles,
  cardsStillMarked,
  controlIdOf,
  controlOf,
  launchEditorBrowser,
  liveRegionText,
  loadProject,
  markCards,
  openEditor,
  previewSource,
  statusLine,
  waitForPreviewFrame,
} from "./support/editor-session.js";

const labels = {
  heading: "Nagłówek",
  paragraph: "Akapit",
  "bulleted-list": "Lista punktowana",
  "numbered-list": "Lista numerowana",
  image: "Obraz",
  link: "Łącze",
  footnote: "Przypis",
  table: "Tabela",
};

// The controls each type's form holds, by id suffix.
const formControls = {
  heading: ["-level", "-text", "-align"],
  paragraph: ["-align", "-font-size", "-text"],
  "bulleted-list": ["-items"],
  "numbered-list": ["-items"],
  image: ["-path", "-alt", "-caption", "-align"],
  link: ["-link-type", "-text", "-address"],
  footnote: ["-text", "-note-text"],
  table: ["-caption", "-column-0", "-column-1", "-row-0-cell-0", "-row-0-cell-1"],
};

function moveButtonStates(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll("#blocks-list > li")].map((card) => [
      card.querySelector('[data-action="move-up"]').disabled,
      card.querySelector('[data-action="move-down"]').disabled,
    ]),
  );
}

function validationArea(page) {
  return page.evaluate(() => {
    const area = document.getElementById("validation-summary");
    return {
      className: area.className,
      items: [...area.querySelectorAll("li")].map((li) => li.textContent),
      text: area.textContent,
    };
  });
}

// Replaces the text of a field by typing, as a user would, key by key.
async function retype(page, locator, text) {
  await locator.focus();
  await page.keyboard.press("Control+A");
  await page.keyboard.press("Delete");
  await page.keyboard.type(text);
}

async function focusedId(page) {
  return page.evaluate(() => document.activeElement.id);
}

function clearLiveRegion(page) {
  return page.evaluate(() => {
    document.getElementById("blocks-live-region").textContent = "";
  });
}

describe("editing in the editor page", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("starts with the new project drawn, its two errors listed and nothing announced", async () => {
    const { page, pageErrors } = await openEditor(browser);
    assert.deepEqual(await statusLine(page), {
      text: "Aplikacja gotowa do pracy.",
      background: "",
      color: "",
    });
    assert.equal(await liveRegionText(page), "");
    assert.deepEqual(await validationArea(page), {
      className: "validation-summary has-errors",
      items: ["Tytuł dokumentu jest wymagany.", "Blok 1: nagłówek musi mieć treść."],
      text: "Wynik walidacji:Tytuł dokumentu jest wymagany.Blok 1: nagłówek musi mieć treść.",
    });
    assert.deepEqual(await cardTitles(page), ["1. Nagłówek", "2. Akapit"]);
    assert.deepEqual(await moveButtonStates(page), [
      [true, false],
      [false, true],
    ]);
    assert.equal(await (await controlOf(page, 0, "-level")).inputValue(), "1");
    assert.deepEqual(
      await page.evaluate(() => ({
        title: document.getElementById("document-title").value,
        language: document.getElementById("document-language").value,
        author: document.getElementById("document-author").value,
        subject: document.getElementById("document-subject").value,
        pdfUa: document.getElementById("pdf-ua").checked,
      })),
      { title: "", language: "pl", author: "", subject: "", pdfUa: true },
    );
    const source = await previewSource(page);
    assert.ok(source.startsWith('<!doctype html>\n<html lang="pl">'));
    assert.ok(source.includes('<h1 style="text-align: left;"></h1>'));
    assert.ok(source.includes('<p style="font-size: 11pt; text-align: left;"></p>'));
    assert.ok(source.endsWith("</html>"));
    // The frame shows the same document, styled by the page's own print stylesheet,
    // and may run no script.
    const frame = await page.evaluate(() => {
      const element = document.getElementById("html-preview-frame");
      const shown = element.contentDocument;
      return {
        sandbox: element.getAttribute("sandbox"),
        srcdoc: element.srcdoc,
        bodyFont: getComputedStyle(shown.body).fontFamily,
      };
    });
    assert.equal(frame.sandbox, "allow-same-origin");
    assert.equal(frame.srcdoc, source);
    assert.match(frame.bodyFont, /^Arial/);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("adds each block type with its form, moves blocks and removes them down to the empty list", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await page.click("#new-project-button");
    for (const [count, type] of blockTypes.entries()) {
      await page.click(`[data-add-block="${type}"]`);
      assert.deepEqual(await statusLine(page), {
        text: `Dodano blok: ${labels[type]}.`,
        background: "var(--success-soft)",
        color: "inherit",
      });
      assert.equal(await liveRegionText(page), `Zaktualizowano projekt. Liczba bloków: ${count + 3}.`);
      const position = count + 2;
      for (const suffix of formControls[type]) {
        const id = await controlIdOf(page, position, suffix);
        const labelled = await page.evaluate((controlId) => {
          const control = document.getElementById(controlId);
          return control !== null && control.labels.length === 1 && control.labels[0].textContent.length > 0;
        }, id);
        assert.ok(labelled, `${type} has a labelled control ${suffix}`);
      }
    }
    const addedTitles = [
      "1. Nagłówek",
      "2. Akapit",
      ...blockTypes.map((type, i) => `${i + 3}. ${labels[type]}`),
    ];
    assert.deepEqual(await cardTitles(page), addedTitles);
    const source = await previewSource(page);
    for (const markup of ["<h2 ", "<ul>", "<ol>", "<figure ", "<a href=", "<sup ", "<table>", "<footer "]) {
      assert.ok(source.includes(markup), `the document holds ${markup}`);
    }

    // Moves: the first card down, then the last card up.
    await page.locator('#blocks-list > li >> nth=0 >> [data-action="move-down"]').click();
    assert.deepEqual((await cardTitles(page)).slice(0, 2), ["1. Akapit", "2. Nagłówek"]);
    assert.deepEqual(await statusLine(page), {
      text: "Zmieniono kolejność bloków.",
      background: "var(--success-soft)",
      color: "inherit",
    });
    assert.equal(await liveRegionText(page), "Zaktualizowano projekt. Liczba bloków: 10.");
    await page.locator('#blocks-list > li >> nth=9 >> [data-action="move-up"]').click();
    assert.deepEqual((await cardTitles(page)).slice(8), ["9. Tabela", "10. Przypis"]);
    const states = await moveButtonStates(page);
    assert.deepEqual(states[0], [true, false]);
    assert.deepEqual(states[9], [false, true]);
    assert.ok(states.slice(1, 9).every(([up, down]) => !up && !down));

    // Removes: every card from the top, until the list is empty.
    for (let remaining = 10; remaining > 0; remaining -= 1) {
      const [firstTitle] = await cardTitles(page);
      await page.locator('#blocks-list > li >> nth=0 >> [data-action="remove"]').click();
      assert.equal((await statusLine(page)).text, `Usunięto blok: ${firstTitle.replace(/^1\. /, "")}.`);
      assert.equal(await liveRegionText(page), `Zaktualizowano projekt. Liczba bloków: ${remaining - 1}.`);
      if (remaining === 2) {
        assert.deepEqual(await moveButtonStates(page), [[true, true]], "a lone card cannot move");
      }
    }
    assert.deepEqual(
      await page
        .locator("#blocks-list > li")
        .evaluateAll((items) => items.map((li) => [li.className, li.textContent])),
      [["", "Brak bloków. Użyj przycisków powyżej, aby dodać treść."]],
    );
    assert.ok((await previewSource(page)).includes("<main>\n      \n      \n    </main>"));
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("writes every kind of field into the document at each keystroke, keeping focus and the cards", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await addOneBlockOfEveryOtherType(page);
    await page.fill("#document-title", "Raport");
    await markCards(page);
    await clearLiveRegion(page);

    // Position, id suffix, what is typed, what the document then holds.
    const typedFields = [
      [0, "-text", "Wstęp <A&B>", '<h1 style="text-align: left;">Wstęp &lt;A&amp;B&gt;</h1>'],
      [1, "-text", "Pierwszy\ndrugi", ">Pierwszy\ndrugi</p>"],
      [
        2,
        "-items",
        "Jabłka\n  Gruszki \n",
        "<ul>\n            <li>Jabłka</li><li>Gruszki</li>\n          </ul>",
      ],
      [3, "-items", "Krok", "<ol>\n            <li>Krok</li>\n          </ol>"],
      [4, "-path", "obrazy/kot.png", '<img src="obrazy/kot.png" alt="" />'],
      [4, "-alt", "Kot na płocie", 'alt="Kot na płocie"'],
      [4, "-caption", "Rys. 1", "<figcaption>Rys. 1</figcaption>"],
      [5, "-text", "Strona", ">Strona</a>"],
      [5, "-address", "example.org", '<a href="https://example.org">'],
      [6, "-text", "Zdanie", "Zdanie\n            <sup"],
      [6, "-note-text", "Źródło", "1. Źródło"],
      [7, "-caption", "Wyniki", "<caption>Wyniki</caption>"],
      [7, "-column-0", "Imię", '<th scope="col">Imię</th>'],
      [7, "-row-0-cell-1", "42", "<td></td><td>42</td>"],
    ];
    for (const [position, suffix, text, expected] of typedFields) {
      const control = await controlOf(page, position, suffix);
      await retype(page, control, text);
      assert.ok(
        (await previewSource(page)).includes(expected),
        `${suffix} of block ${position + 1} reaches the document`,
      );
      assert.equal(
        await focusedId(page),
        await controlIdOf(page, position, suffix),
        "the field keeps the focus",
      );
    }
    assert.ok(await cardsStillMarked(page), "typing never rebuilds the cards");
    assert.equal(await liveRegionText(page), "", "typing announces nothing");
    assert.deepEqual(await validationArea(page), {
      className: "validation-summary",
      items: [],
      text: "Brak błędów walidacji.",
    });

    // Selectors write on change; only the heading level is announced.
    const chosenOptions = [
      [1, "-font-size", "14", "font-size: 14pt; text-align: left;"],
      [1, "-align", "right", "font-size: 14pt; text-align: right;"],
      [0, "-align", "center", '<h1 style="text-align: center;">'],
      [4, "-align", "center", '<figure style="text-align: center;">'],
      [5, "-link-type", "email", '<a href="mailto:example.org">'],
    ];
    for (const [position, suffix, value, expected] of chosenOptions) {
      await (await controlOf(page, position, suffix)).selectOption(value);
      assert.ok(
        (await previewSource(page)).includes(expected),
        `${suffix} of block ${position + 1} reaches the document`,
      );
    }
    assert.equal(await liveRegionText(page), "");
    await (await controlOf(page, 0, "-level")).selectOption("3");
    assert.equal(await liveRegionText(page), "Zaktualizowano projekt. Liczba bloków: 8.");
    assert.ok((await previewSource(page)).includes('<h3 style="text-align: center;">'));
    // A first heading below H1 only warns: the list shows without the error look.
    assert.deepEqual(await validationArea(page), {
      className: "validation-summary",
      items: ["Blok 1: pierwszy nagłówek zaczyna się od poziomu H3. Rozważ rozpoczęcie od H1."],
      text: "Wynik walidacji:Blok 1: pierwszy nagłówek zaczyna się od poziomu H3. Rozważ rozpoczęcie od H1.",
    });
    assert.ok(await cardsStillMarked(page));
    assert.equal((await statusLine(page)).text, "Dodano blok: Tabela.", "field edits leave the status alone");
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("edits a table's structure, headers and cells", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await page.click('[data-add-block="table"]');
    const tableCard = page.locator("#blocks-list > li >> nth=2");
    const button = (text) => tableCard.getByRole("button", { name: text, exact: true });
    const cellLabels = () => tableCard.locator(".table-row-card label").allTextContents();
    const disabledStates = async () =>
      Promise.all(
        ["Dodaj kolumnę", "Usuń kolumnę", "Dodaj wiersz", "Usuń wiersz"].map((name) =>
          button(name).isDisabled(),
        ),
      );

    assert.deepEqual(await disabledStates(), [false, false, false, true]);
    await (await controlOf(page, 2, "-row-0-cell-0")).fill("a");
    await button("Dodaj kolumnę").click();
    assert.deepEqual(await statusLine(page), {
      text: "Dodano kolumnę tabeli.",
      background: "var(--success-soft)",
      color: "inherit",
    });
    assert.equal(await liveRegionText(page), "Zaktualizowano projekt. Liczba bloków: 3.");
    assert.equal(await (await controlOf(page, 2, "-column-2")).inputValue(), "Kolumna 3");
    await button("Dodaj wiersz").click();
    assert.equal((await statusLine(page)).text, "Dodano wiersz tabeli.");
    assert.deepEqual(await cellLabels(), [
      "Kolumna 1",
      "Kolumna 2",
      "Kolumna 3",
      "Kolumna 1",
      "Kolumna 2",
      "Kolumna 3",
    ]);
    assert.ok((await previewSource(page)).includes("<td>a</td><td></td><td></td>"));
    assert.equal(await (await controlOf(page, 2, "-row-1-cell-2")).inputValue(), "");

    // A renamed header reaches the document at once; the cell labels follow at the next rebuild.
    await markCards(page);
    const header = await controlOf(page, 2, "-column-1");
    await retype(page, header, " Wiek ");
    assert.equal(await focusedId(page), await controlIdOf(page, 2, "-column-1"));
    assert.ok(await cardsStillMarked(page));
    assert.ok((await previewSource(page)).includes('<th scope="col">Wiek</th>'));
    assert.deepEqual((await cellLabels()).slice(0, 3), ["Kolumna 1", "Kolumna 2", "Kolumna 3"]);
    await retype(page, await controlOf(page, 2, "-column-0"), "");
    await button("Usuń wiersz").click();
    assert.equal((await statusLine(page)).text, "Usunięto ostatni wiersz tabeli.");
    assert.deepEqual(await cellLabels(), ["Kolumna 1", "Wiek", "Kolumna 3"]);
    assert.ok((await validationArea(page)).items.includes("Blok 3: nagłówek kolumny 1 nie może być pusty."));

    await button("Usuń kolumnę").click();
    assert.equal((await statusLine(page)).text, "Usunięto ostatnią kolumnę tabeli.");
    await button("Usuń kolumnę").click();
    assert.deepEqual(await disabledStates(), [false, true, false, true]);
    assert.deepEqual(await cellLabels(), ["Kolumna 1"]);
    assert.ok(
      (await previewSource(page)).includes("<tr>\n                  <td>a</td>\n                </tr>"),
    );
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("follows the metadata form silently and keeps the focus in it", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await markCards(page);
    const metadataFields = [
      ["#document-title", 'Dział "Ą" & co', "<title>Dział &quot;Ą&quot; &amp; co</title>"],
      ["#document-language", "en-GB", '<html lang="en-GB">'],
      ["#document-author", "Ewa", '<meta name="author" content="Ewa" />'],
      ["#document-subject", "Raport", '<meta name="subject" content="Raport" />'],
    ];
    for (const [selector, text, expected] of metadataFields) {
      await retype(page, page.locator(selector), text);
      assert.ok((await previewSource(page)).includes(expected), `${selector} reaches the document`);
      assert.equal(await focusedId(page), selector.slice(1));
    }
    assert.deepEqual((await validationArea(page)).items, ["Blok 1: nagłówek musi mieć treść."]);
    // A title of spaces is kept as typed and still counts as missing.
    await retype(page, page.locator("#document-title"), "   ");
    assert.ok((await previewSource(page)).includes("<title>   </title>"));
    assert.deepEqual((await validationArea(page)).items, [
      "Tytuł dokumentu jest wymagany.",
      "Blok 1: nagłówek musi mieć treść.",
    ]);
    await page.locator("#pdf-ua").uncheck();
    assert.equal(await page.locator("#pdf-ua").isChecked(), false);
    assert.deepEqual(await statusLine(page), {
      text: "Aplikacja gotowa do pracy.",
      background: "",
      color: "",
    });
    assert.equal(await liveRegionText(page), "");
    assert.ok(await cardsStillMarked(page));

    // "Nowy projekt" puts everything back.
    await page.click("#new-project-button");
    assert.deepEqual(
      await page.evaluate(() => [
        document.getElementById("document-title").value,
        document.getElementById("document-language").value,
        document.getElementById("document-author").value,
        document.getElementById("document-subject").value,
        document.getElementById("pdf-ua").checked,
      ]),
      ["", "pl", "", "", true],
    );
    assert.deepEqual(await cardTitles(page), ["1. Nagłówek", "2. Akapit"]);
    assert.equal(await (await controlOf(page, 0, "-level")).inputValue(), "1");
    assert.deepEqual(await statusLine(page), {
      text: "Utworzono nowy projekt.",
      background: "var(--success-soft)",
      color: "inherit",
    });
    assert.equal(await liveRegionText(page), "Zaktualizowano projekt. Liczba bloków: 2.");
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("keeps the preview's scroll positions across the reload after each keystroke", async () => {
    const { page, pageErrors } = await openEditor(browser);
    const paragraphs = Array.from({ length: 60 }, (_, i) => ({
      id: `p${i}`,
      type: "paragraph",
      text: `Akapit numer ${i} z tekstem, który zajmuje miejsce w podglądzie.`,
      textAlign: "left",
      fontSizePt: 11,
    }));
    await loadProject(page, {
      metadata: { title: "Długi", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false },
      blocks: paragraphs,
    });
    await waitForPreviewFrame(page);
    const positions = () =>
      page.evaluate(() => ({
        frame: document.getElementById("html-preview-frame").contentWindow.scrollY,
        source: document.getElementById("html-preview-source").scrollTop,
      }));
    const scrollWithWheel = async (selector, distance) => {
      // Wheel scrolling may be animated: the engine says when it has ended.
      await page.evaluate((id) => {
        const element = document.getElementById(id);
        const scroller = element.contentWindow ?? element;
        window.scrollEnded = new Promise((resolve) =>
          scroller.addEventListener("scrollend", resolve, { once: true }),
        );
      }, selector.slice(1));
      await page.locator(selector).hover();
      await page.mouse.wheel(0, distance);
      await page.evaluate(() => window.scrollEnded);
      return positions();
    };
    const typeAtEndOfLastParagraph = async (text) => {
      await page.keyboard.press("End");
      await page.keyboard.type(text);
      await waitForPreviewFrame(page);
    };

    // Scrolled with the wheel, then the user clicks into a field and types.
    await scrollWithWheel("#html-preview-frame", 2000);
    await scrollWithWheel("#html-preview-source", 2000);
    const scrolled = await positions();
    assert.ok(scrolled.frame > 500 && scrolled.source > 500, "both views scroll far down");
    await (await controlOf(page, 59, "-text")).click();
    await typeAtEndOfLastParagraph(" Koniec.");
    assert.ok(
      await page.evaluate(() =>
        document.getElementById("html-preview-frame").contentDocument.body.textContent.includes("Koniec."),
      ),
    );
    assert.deepEqual(await positions(), scrolled);

    // Scrolled further while the caret stays in the field and the pointer over the frame.
    const scrolledAgain = await scrollWithWheel("#html-preview-frame", 300);
    await typeAtEndOfLastParagraph(" Naprawdę.");
    assert.equal(await focusedId(page), await controlIdOf(page, 59, "-text"));
    assert.deepEqual(await positions(), scrolledAgain);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("runs no script from the previewed document and survives a link followed inside it", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await loadProject(page, {
      metadata: { title: "T", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false },
      blocks: [
        {
          id: "l",
          type: "link",
          linkType: "url",
          text: "Kliknij",
          address: "javascript:parent.document.title='pwned'",
        },
        { id: "w", type: "link", linkType: "url", text: "Strona", address: "http://127.0.0.1:9/" },
      ],
    });
    await waitForPreviewFrame(page);
    const preview = page.frameLocator("#html-preview-frame");
    await preview.getByRole("link", { name: "Kliknij" }).click();

    // The frame now shows a page of another origin; the next keystroke still
    // refreshes the preview and brings the document back.
    await preview.getByRole("link", { name: "Strona" }).click();
    await page.waitForFunction(() => document.getElementById("html-preview-frame").contentDocument === null);
    await (await controlOf(page, 1, "-text")).fill("Strona główna");
    await waitForPreviewFrame(page);
    assert.ok((await previewSource(page)).includes(">Strona główna</a>"));
    // An inline handler in the frame's document is refused in the same way.
    await page.evaluate(() => {
      document.getElementById("html-preview-frame").srcdoc =
        '<img src="missing.png" onerror="parent.document.title=\'pwned\'" alt="">';
    });
    // The image's error comes before the frame's load.
    await page.waitForFunction(() => {
      const frame = document.getElementById("html-preview-frame");
      return window.__lastLoadedPreview === frame.srcdoc;
    });
    assert.equal(await page.title(), "Orvelle");
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("keeps blocks of unknown types on a card without fields, titled by their key", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await loadProject(page, {
      metadata: { title: "T", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false },
      blocks: [
        { id: "v", type: "video", text: "", path: "film.mp4" },
        { id: "c", type: "constructor" },
      ],
    });
    assert.deepEqual(await cardTitles(page), ["1. video", "2. constructor"]);
    assert.equal(
      await page.locator("#blocks-list input, #blocks-list select, #blocks-list textarea").count(),
      0,
    );
    await page.locator('#blocks-list > li >> nth=0 >> [data-action="remove"]').click();
    assert.equal((await statusLine(page)).text, "Usunięto blok: video.");
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});
