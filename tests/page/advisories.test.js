import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

import { createDefaultProject } from "../../src/js/default-project.js";
import { reviewProject } from "../../src/js/advisories.js";
import { block, project, readFixture } from "./support/projects.js";

function heading(text, level = 1) {
  return block("heading", { level, text, textAlign: "left" });
}

function paragraph(text) {
  return block("paragraph", { text, textAlign: "left", fontSizePt: 11 });
}

function image(fields) {
  return block("image", {
    path: "obrazy/sprzedaz-2024.png",
    alt: "Wykres sprzedaży rosnącej od stycznia do grudnia",
    caption: "",
    textAlign: "left",
    ...fields,
  });
}

function link(text, address = "example.org/regulamin", linkType = "url") {
  return block("link", { linkType, text, address });
}

function table(columns, rows) {
  return block("table", { caption: "Wyniki", columns, rows });
}

function firedIds(blocks, metadataOverrides) {
  return reviewProject(project(blocks, metadataOverrides)).map((advisory) => advisory.id);
}

// For each advisory: [case, blocks or metadata, whether that advisory fires].
const cases = {
  "alt-file-name": [
    ["the whole text a file name", [image({ alt: "IMG_2041.jpg" })], true],
    ["a text ending with a file name", [image({ alt: "Zrzut ekranu wykres-final.PNG" })], true],
    ["a file name before a full stop", [image({ alt: "Plik mapa_2024.jpeg." })], true],
    [
      "the picked file's own name",
      [image({ path: "/home/ewa/skany/skan-0042.tif", alt: "skan-0042" })],
      true,
    ],
    ["a Windows path's own name", [image({ path: "C:\\Foto\\DSC0042.NEF", alt: "dsc0042.nef" })], true],
    [
      "a file-like word inside a real description",
      [image({ alt: "Okno programu z otwartym plikiem raport.png i paskiem narzędzi" })],
      false,
    ],
    ["the format named as a word", [image({ alt: "Logo fundacji w formacie PNG" })], false],
    ["one word that is also the file's name", [image({ path: "mapa.png", alt: "Mapa" })], false],
    ["an abbreviation at the end", [image({ alt: "Mapa województw, stan na 2024 r." })], false],
  ],
  "alt-placeholder": [
    ["a generic word", [image({ alt: "zdjęcie" })], true],
    ["case and punctuation", [image({ alt: "  Obraz. " })], true],
    ["an English word", [image({ alt: "Image" })], true],
    ["a numbered generic word", [image({ alt: "Rysunek 3" })], true],
    ["a camera's name for the file", [image({ path: "", alt: "IMG_2041" })], true],
    ["a plural that names the subject", [image({ alt: "Obrazy" })], false],
    ["a generic word with a subject", [image({ alt: "Grafika wektorowa logo" })], false],
  ],
  "alt-redundant-start": [
    ["announcing a photo", [image({ alt: "Zdjęcie przedstawiające salę obrad" })], true],
    ["a generic word and a colon", [image({ alt: "Obraz: las zimą" })], true],
    ["a generic word and a dash", [image({ alt: "Foto – uczestnicy warsztatów" })], true],
    ["in English", [image({ alt: "Picture of a red bicycle" })], true],
    ["a kind of picture that tells something", [image({ alt: "Wykres słupkowy: wyniki ankiety" })], false],
    ["the generic word alone", [image({ alt: "Zdjęcie:" })], false],
    ["a photo of something", [image({ alt: "Zdjęcie lotnicze osiedla" })], false],
    ["a compound word", [image({ alt: "Foto-reportaż z otwarcia mostu" })], false],
  ],
  "alt-too-long": [
    ["151 characters", [image({ alt: "ą".repeat(151) })], true],
    ["150 characters", [image({ alt: "ą".repeat(150) })], false],
    ["150 characters and spaces around them", [image({ alt: ` ${"a".repeat(150)}  ` })], false],
  ],
  "alt-equals-caption": [
    ["the same text", [image({ alt: "Mapa gminy", caption: "Mapa gminy" })], true],
    ["case and a full stop apart", [image({ alt: "Mapa gminy", caption: "mapa gminy." })], true],
    [
      "a caption that adds a source",
      [image({ alt: "Mapa gminy", caption: "Mapa gminy, źródło: GUGiK" })],
      false,
    ],
    ["no caption", [image({ alt: "Mapa gminy", caption: "" })], false],
  ],
  "image-no-path": [
    ["an empty path", [image({ path: "" })], true],
    ["a path of spaces", [image({ path: "   " })], true],
    ["a web address", [image({ path: "https://example.org/mapa.png" })], false],
  ],
  "link-vague-text": [
    ["kliknij tutaj", [link("Kliknij tutaj")], true],
    ["tu", [link("tu")], true],
    ["więcej with an arrow", [link("Więcej →")], true],
    ["read more with dots", [link("Read more...")], true],
    ["pobierz", [link("POBIERZ")], true],
    ["tu inside a longer text", [link("Tu znajdziesz regulamin konkursu")], false],
    ["więcej inside a longer text", [link("Więcej o programie stypendialnym")], false],
    ["pobierz with what", [link("Pobierz formularz zgłoszenia")], false],
  ],
  "link-text-is-address": [
    ["a web address", [link("https://example.org/regulamin")], true],
    ["www", [link("www.example.org")], true],
    ["a mail address", [link("biuro@example.org", "biuro@example.org", "email")], true],
    ["the link's own address", [link("example.org/regulamin", "example.org/regulamin")], true],
    ["an address inside a sentence", [link("Regulamin na stronie example.org")], false],
    ["a name with a domain-like part", [link("Portal Gov.pl – e-usługi")], false],
  ],
  "link-same-text-other-target": [
    ["two targets", [link("Regulamin", "example.org/a"), link("Regulamin", "example.org/b")], true],
    ["case apart", [link("Regulamin", "example.org/a"), link("regulamin", "example.org/b")], true],
    [
      "the same target written in two ways",
      [link("Regulamin", "example.org/a"), link("Regulamin", "https://example.org/a")],
      false,
    ],
    ["different texts", [link("Regulamin", "example.org/a"), link("Cennik", "example.org/b")], false],
  ],
  "link-unusable-address": [
    ["javascript", [link("Regulamin", "javascript:alert(1)")], true],
    ["data", [link("Regulamin", "DATA:text/html,x")], true],
    ["a local file", [link("Regulamin", "file:///C:/regulamin.pdf")], true],
    ["a space inside", [link("Regulamin", "example.org/mój regulamin.pdf")], true],
    ["spaces around only", [link("Regulamin", "  example.org/regulamin ")], false],
    ["a web address", [link("Regulamin", "https://example.org/javascript:help")], false],
  ],
  "heading-level-out-of-range": [
    ["level 0 (no level in the file)", [heading("Wstęp", 0)], true],
    ["level 4", [heading("Wstęp", 4)], true],
    ["level 3", [heading("Wstęp", 3)], false],
  ],
  "heading-too-long": [
    ["121 characters", [heading("ż".repeat(121))], true],
    ["120 characters", [heading("ż".repeat(120))], false],
  ],
  "fake-list": [
    ["lines with hyphens", [paragraph("Zabierz:\n- dowód osobisty\n- zdjęcie")], true],
    ["lines with bullets", [paragraph("• pierwszy\r\n• drugi")], true],
    ["lines with asterisks", [paragraph("* pierwszy\n* drugi")], true],
    ["numbered lines", [paragraph("1. Wypełnij wniosek.\n2. Podpisz go.")], true],
    ["lettered lines", [paragraph("a) tak\nb) nie")], true],
    ["one line starting with a dash", [paragraph("Wyniki są dobre.\n- To rekord – mówi dyrektor.")], false],
    ["a dash inside lines", [paragraph("Godziny: 8 - 16\nSobota: 9 - 13")], false],
    ["dialogue with en dashes", [paragraph("– Dzień dobry – powiedział.\n– Witam.")], false],
    ["a year at the line start", [paragraph("2024. Rok zmian\n2025. Rok planów")], false],
    ["footnote marks", [paragraph("* Dane szacunkowe.\n** Dane wstępne.")], false],
  ],
  "all-caps": [
    ["a paragraph in capitals", [paragraph("UWAGA MIESZKAŃCY ZMIANA GODZIN")], true],
    ["a heading in capitals", [heading("OGŁOSZENIE O ZEBRANIU WIEJSKIM")], true],
    ["exactly 20 capitals", [heading("ABCDEFGHIJ KLMNOPQRST 2025")], false],
    ["capitals and one small letter", [paragraph("UWAGA MIESZKAŃCY ZMIANA GODZIn")], false],
    ["acronyms in a sentence", [paragraph("Dane GUS i NFZ za 2024 r. według WHO")], false],
  ],
  "table-empty-cells": [
    ["one empty cell", [table(["A", "B"], [["1", ""]])], true],
    ["a cell of spaces", [table(["A", "B"], [["1", " "]])], true],
    ["every cell filled", [table(["A", "B"], [["1", "—"]])], false],
  ],
  "table-single-column": [
    ["one column", [table(["Nazwa"], [["a"], ["b"]])], true],
    ["two columns", [table(["Nazwa", "Ilość"], [["a", "1"]])], false],
  ],
  "language-tag": [
    ["a language's name", { language: "polski" }, true],
    ["an underscore", { language: "pl_PL" }, true],
    ["a space before", { language: " pl" }, true],
    ["an English name", { language: "Polish" }, true],
    ["one letter", { language: "p" }, true],
    ["undetermined", { language: "und" }, true],
    ["pl", { language: "pl" }, false],
    ["capitals", { language: "PL" }, false],
    ["with a region", { language: "pl-PL" }, false],
    ["a three-letter code", { language: "szl" }, false],
    ["blank (a validation error instead)", { language: " " }, false],
    ["longer than 256 characters", { language: `pl-x-${"abcdefgh-".repeat(30)}a` }, true],
    ["256 characters", { language: `pl-x-${"abcdefgh-".repeat(27)}abcdefgh` }, false],
  ],
};

test("each advisory fires on its cases and stays silent on the near misses", () => {
  for (const [id, idCases] of Object.entries(cases)) {
    for (const [name, input, fires] of idCases) {
      const ids = Array.isArray(input) ? firedIds(input) : firedIds([], input);
      assert.equal(ids.includes(id), fires, `${id}: ${name} (${ids.join(", ") || "none"})`);
    }
  }
});

test("every language tag that the PDF check refuses as malformed draws the language advisory", () => {
  const { malformed } = JSON.parse(
    readFileSync(new URL("fixtures/language-tags.json", import.meta.url), "utf8"),
  );
  for (const language of malformed.filter((tag) => tag.trim() !== "")) {
    assert.ok(firedIds([], { language }).includes("language-tag"), JSON.stringify(language));
  }
});

test("the language advisory suggests pl where the document is Polish", () => {
  const hintFor = (blocks, language) => reviewProject(project(blocks, { title: "Doc", language }))[0].hint;
  assert.equal(
    hintFor([paragraph("Zażółć gęślą jaźń")], "xx_YY"),
    "Wpisz „pl”, bo dokument jest napisany po polsku.",
  );
  assert.equal(hintFor([], "polski"), "Wpisz „pl”, bo dokument jest napisany po polsku.");
  assert.equal(
    hintFor([paragraph("Hello world")], "english"),
    "Wpisz kod języka, taki jak „pl”, „en” lub „de”.",
  );
});

test("the empty cells are counted with the Polish plural", () => {
  const messageFor = (count) => {
    const rows = Array.from({ length: count }, () => ["x", ""]);
    const [advisory] = reviewProject(project([table(["A", "B"], rows)]));
    return advisory.message;
  };
  assert.deepEqual([1, 2, 4, 5, 12, 14, 22, 25].map(messageFor), [
    "Blok 1: tabela ma 1 pustą komórkę.",
    "Blok 1: tabela ma 2 puste komórki.",
    "Blok 1: tabela ma 4 puste komórki.",
    "Blok 1: tabela ma 5 pustych komórek.",
    "Blok 1: tabela ma 12 pustych komórek.",
    "Blok 1: tabela ma 14 pustych komórek.",
    "Blok 1: tabela ma 22 puste komórki.",
    "Blok 1: tabela ma 25 pustych komórek.",
  ]);
});

test("advisories come in block order, metadata first, each block's in a fixed order, with their fields", () => {
  const blocks = [
    table(["Nazwa"], [["a"], [""]]),
    link("tutaj", "example.org/a"),
    image({ path: "", alt: "Obraz: IMG_7.jpg", caption: "Obraz: IMG_7.jpg" }),
    paragraph("- JEDEN PUNKT LISTY\n- DRUGI PUNKT LISTY"),
    heading("Z".repeat(130), 5),
    link("Tutaj!", "javascript:void(0)"),
    block("footnote", { text: "tu", noteText: "tu" }),
    block("bulleted-list", { items: ["- a", "- b"] }),
  ];
  const advisories = reviewProject(project(blocks, { language: "polski" }));
  assert.deepEqual(
    advisories.map(({ position, id, field }) => [position, id, field]),
    [
      [0, "language-tag", "language"],
      [1, "table-empty-cells", "rows.1.0"],
      [1, "table-single-column", "columns.0"],
      [2, "link-vague-text", "text"],
      [3, "alt-file-name", "alt"],
      [3, "alt-redundant-start", "alt"],
      [3, "alt-equals-caption", "alt"],
      [3, "image-no-path", "path"],
      [4, "fake-list", "text"],
      [4, "all-caps", "text"],
      [5, "heading-level-out-of-range", "level"],
      [5, "heading-too-long", "text"],
      [5, "all-caps", "text"],
      [6, "link-vague-text", "text"],
      [6, "link-same-text-other-target", "text"],
      [6, "link-unusable-address", "address"],
    ],
  );
  assert.deepEqual(advisories.slice(0, 2), [
    {
      id: "language-tag",
      position: 0,
      field: "language",
      message: "Język dokumentu „polski” nie jest poprawnym kodem języka.",
      hint: "Wpisz „pl”, bo dokument jest napisany po polsku.",
    },
    {
      id: "table-empty-cells",
      position: 1,
      field: "rows.1.0",
      message: "Blok 1: tabela ma 1 pustą komórkę.",
      hint: "Wpisz wartość albo „brak danych”, żeby pusta komórka nie wyglądała na pomyłkę.",
    },
  ]);
  assert.equal(
    advisories.find((advisory) => advisory.id === "link-same-text-other-target").message,
    "Blok 6: łącze „Tutaj!” ma ten sam tekst co łącze w bloku 2, ale prowadzi pod inny adres.",
  );
  for (const advisory of advisories) {
    assert.match(
      advisory.message,
      advisory.position === 0 ? /^[^B]/u : new RegExp(`^Blok ${advisory.position}: `),
    );
    assert.match(advisory.hint, /^\p{Lu}.*\.$/u, advisory.id);
  }
});

test("every advisory of the table has its own id", () => {
  const ids = new Set(Object.keys(cases));
  assert.equal(ids.size, 17);
  const fired = new Set();
  for (const idCases of Object.values(cases)) {
    for (const [, input, fires] of idCases) {
      if (fires) {
        (Array.isArray(input) ? firedIds(input) : firedIds([], input)).forEach((id) => fired.add(id));
      }
    }
  }
  assert.deepEqual([...fired].sort(), [...ids].sort());
});

test("well-written documents yield no advisory", () => {
  const corpus = JSON.parse(readFixture("advisory-clean-corpus.json"));
  const sample = JSON.parse(readFixture("../../../src/samples/sample-project.json"));
  for (const document of [...corpus, sample]) {
    assert.deepEqual(reviewProject(document), [], document.metadata.title);
  }
});

test("a new project, empty fields and blocks without a form yield no advisory", () => {
  assert.deepEqual(reviewProject(createDefaultProject()), []);
  const empty = project([
    image({ alt: "" }),
    link("", ""),
    paragraph(""),
    heading("", 1),
    block("form-field", { label: "OBRAZ", name: "x" }),
    block("video", { text: "tutaj" }),
  ]);
  assert.deepEqual(reviewProject(empty), []);
});

test("the review changes nothing in the project", () => {
  const reviewed = project([image({ alt: "IMG_1.jpg" }), link("tu"), table(["A"], [[""]])], {
    language: "x_y",
  });
  const untouched = structuredClone(reviewed);
  reviewProject(reviewed);
  assert.deepEqual(reviewed, untouched);
});
