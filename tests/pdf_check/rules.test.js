// Each rule on small files made with qpdf: files that keep the rule pass every
// check, and each file that breaks it fails that one check alone, checked by
// the built orvelle-check-pdf without a project.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { closeSync, ftruncateSync, mkdtempSync, openSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { TinyPdf, damageObject } from "./support/tiny-pdf.js";
import { check, checkReport, runChecker } from "./support/check-pdf.js";

const work = mkdtempSync(join(tmpdir(), "orvelle-pdf-rules-"));
let written = 0;
const write = (pdf) => pdf.write(join(work, `file-${++written}.pdf`));

const failedIds = (report) =>
  report.checks.filter((entry) => entry.result === "failed").map((entry) => entry.id);

// A heading and a paragraph, then whatever `build` adds to the document.
function fileWith(build) {
  const pdf = new TinyPdf();
  pdf.text(pdf.element(pdf.document, "H1"), "Raport");
  pdf.text(pdf.element(pdf.document, "P"), "Akapit.");
  build(pdf, pdf.document);
  return pdf;
}

// Runs the cases of one rule: [what, build, null] keeps it (nothing fails);
// [what, build, /message/] breaks it (check `id` alone fails, saying so, and
// without a project it is the file's maker's to mend).
function expectRule(id, cases) {
  for (const [what, build, message] of cases) {
    const { report } = checkReport(write(fileWith(build)));
    if (message === null) {
      assert.deepEqual(failedIds(report), [], `${what}: ${check(report, id).message}`);
      assert.equal(check(report, id).mender, null, what);
    } else {
      const found = check(report, id);
      assert.deepEqual(failedIds(report), [id], `${what}: ${found.message}`);
      assert.match(found.message, message, what);
      assert.equal(found.mender, "file", what);
      assert.match(found.advice, /\S/, what);
    }
  }
}

// An element of `type` under `parent` that shows `text`.
function textElement(pdf, parent, type, text = "tekst", entries = {}) {
  const made = pdf.element(parent, type, entries);
  pdf.text(made, text);
  return made;
}

// A list under `parent`; returns the list and its items.
function list(pdf, parent, count = 2) {
  const made = pdf.element(parent, "L");
  const items = [];
  for (let i = 0; i < count; i++) {
    const item = pdf.element(made, "LI");
    textElement(pdf, item, "Lbl", "•");
    textElement(pdf, item, "LBody", `Pozycja ${i + 1}`);
    items.push(item);
  }
  return { list: made, items };
}

test("lists: L holds LI, L and a first Caption; LI holds Lbl and LBody", () => {
  expectRule("lists", [
    ["a plain list", (pdf, doc) => list(pdf, doc), null],
    [
      "a captioned list",
      (pdf, doc) => {
        const made = pdf.element(doc, "L");
        textElement(pdf, made, "Caption", "Zakupy");
        textElement(pdf, pdf.element(made, "LI"), "LBody", "Chleb");
      },
      null,
    ],
    ["a list nested straight in a list", (pdf, doc) => list(pdf, list(pdf, doc).list, 1), null],
    ["an item holding its text itself", (pdf, doc) => textElement(pdf, pdf.element(doc, "L"), "LI"), null],
    [
      "an item outside any list",
      (pdf, doc) => textElement(pdf, doc, "LI"),
      /Pozycja listy \(LI, strona 1\) stoi poza listą, w elemencie Document/,
    ],
    [
      "a Span beside the body",
      (pdf, doc) => textElement(pdf, list(pdf, doc).items[0], "Span"),
      /pozycję z elementem Span/,
    ],
    [
      "a caption after the items",
      (pdf, doc) => textElement(pdf, list(pdf, doc).list, "Caption"),
      /podpis \(Caption\) po pozycjach/,
    ],
  ]);
});

test("headings: the first numbered one is H1, no level skipped, H and H1–H6 never mixed, one H to a section", () => {
  const sections = (pdf, doc, types) =>
    types.forEach((type) => textElement(pdf, pdf.element(doc, "Sect"), type));
  expectRule("headings", [
    ["H1 H2 H3", (pdf, doc) => ["H2", "H3"].forEach((type) => textElement(pdf, doc, type)), null],
    [
      "starting at H2",
      (pdf) => (pdf.value(pdf.value(pdf.document)["/K"][0])["/S"] = "/H2"),
      /Pierwszy nagłówek dokumentu ma poziom H2/,
    ],
    ["a skipped level", (pdf, doc) => textElement(pdf, doc, "H3"), /Nagłówek H3 \(nr 2\) przeskakuje/],
    ["H beside H1", (pdf, doc) => sections(pdf, doc, ["H"]), /miesza nagłówki/],
    [
      "two H in one section",
      (pdf) => {
        pdf.value(pdf.value(pdf.document)["/K"][0])["/S"] = "/H";
        const section = pdf.element(pdf.document, "Sect");
        textElement(pdf, section, "H");
        textElement(pdf, section, "H");
      },
      /Element Sect \(strona 1\) ma więcej niż jeden nagłówek H/,
    ],
  ]);
});

test("language: every tag well formed and every text's language known, wherever it is given", () => {
  const withoutDocumentLanguage = (pdf) => delete pdf.value(pdf.catalog)["/Lang"];
  expectRule("language", [
    [
      "a one-letter tag with a region",
      (pdf, doc) => textElement(pdf, doc, "P", "bom dia", { "/Lang": "u:p-pt" }),
      null,
    ],
    [
      "no document language, each text its own",
      (pdf) => {
        withoutDocumentLanguage(pdf);
        pdf.value(pdf.document)["/Lang"] = "u:pl";
        textElement(pdf, pdf.document, "P", "Hello", { "/Lang": "u:en" });
      },
      null,
    ],
    [
      "no document language, a text in marked content with its own",
      (pdf) => {
        withoutDocumentLanguage(pdf);
        for (const kid of pdf.value(pdf.document)["/K"]) pdf.value(kid)["/Lang"] = "u:pl";
        pdf.text(pdf.element(pdf.document, "P"), "Hallo", { properties: "/Lang (de)" });
      },
      null,
    ],
    [
      "a malformed element tag",
      (pdf, doc) => textElement(pdf, doc, "P", "x", { "/Lang": "u:en_GB" }),
      /Element P \(strona 1\) ma niepoprawny kod języka „en_GB”/,
    ],
    [
      "a malformed marked-content tag",
      (pdf, doc) => pdf.text(pdf.element(doc, "P"), "x", { properties: "/Lang (de-)" }),
      /Tekst na stronie 1 ma niepoprawny kod języka „de-”/,
    ],
    ["no language at all", withoutDocumentLanguage, /nie wie, w jakim języku czytać tekst na stronach: 1 /],
  ]);
});

// A 1×1 image painted as the content of a new element of `type` under `parent`.
function imageElement(pdf, parent, type, entries = {}) {
  const made = pdf.element(parent, type, entries);
  pdf.image(made);
  return made;
}

test("figures: every image is a Figure's, with its alternative text, holding what it stands for", () => {
  expectRule("figures", [
    ["a Figure with Alt", (pdf, doc) => imageElement(pdf, doc, "Figure", { "/Alt": "u:Wykres" }), null],
    [
      "an image in a paragraph",
      (pdf, doc) => imageElement(pdf, doc, "P"),
      /Obraz na stronie 1 należy do elementu P, a nie do rysunku/,
    ],
    [
      "an empty Figure, its image an artifact",
      (pdf, doc) => {
        pdf.element(doc, "Figure", { "/Alt": "u:Wykres" });
        pdf.artifact(pdf.imageOperations());
      },
      /element Figure nie obejmuje obrazu/,
    ],
    [
      "an empty ActualText",
      (pdf, doc) => imageElement(pdf, doc, "Figure", { "/ActualText": "u:" }),
      /pusty tekst zastępczy \(ActualText\)/,
    ],
    [
      "no Alt",
      (pdf, doc) => imageElement(pdf, doc, "Figure"),
      /Obraz nr 1 \(strona 1\) nie ma tekstu alternatywnego/,
    ],
  ]);
});

test("notes: each Note has an ID of its own", () => {
  expectRule("notes", [
    [
      "unique IDs",
      (pdf, doc) =>
        ["n1", "n2"].forEach((id) => textElement(pdf, doc, "Note", "Źródło", { "/ID": `u:${id}` })),
      null,
    ],
    [
      "no ID",
      (pdf, doc) => textElement(pdf, doc, "Note", "Źródło"),
      /Przypis nr 1 \(strona 1\) nie ma identyfikatora/,
    ],
    [
      "one ID twice",
      (pdf, doc) =>
        ["n1", "n1"].forEach((id) => textElement(pdf, doc, "Note", "Źródło", { "/ID": `u:${id}` })),
      /„n1”, który w pliku nosi też inny/,
    ],
  ]);
});

// A table under `parent` of rows of [type, entries] cells; returns the table.
function table(pdf, parent, rows) {
  const made = pdf.element(parent, "Table");
  for (const cells of rows) {
    const row = pdf.element(made, "TR");
    for (const [type, entries = {}] of cells) textElement(pdf, row, type, "1", entries);
  }
  return made;
}
const column = { "/A": { "/O": "/Table", "/Scope": "/Column" } };

test("tables: the format's parts in their places, rows that fill the same columns, headers that exist", () => {
  expectRule("tables", [
    [
      "a header row and a data row",
      (pdf, doc) =>
        table(pdf, doc, [
          [
            ["TH", column],
            ["TH", column],
          ],
          [["TD"], ["TD"]],
        ]),
      null,
    ],
    [
      "a cell spanning two rows",
      (pdf, doc) =>
        table(pdf, doc, [[["TD", { "/A": { "/O": "/Table", "/RowSpan": 2 } }], ["TD"]], [["TD"]]]),
      null,
    ],
    [
      "a paragraph in a table",
      (pdf, doc) => textElement(pdf, table(pdf, doc, [[["TD"]]]), "P"),
      /Tabela \(Table, strona 1\) zawiera element P/,
    ],
    [
      "two heads",
      (pdf, doc) => {
        const made = pdf.element(doc, "Table");
        for (let i = 0; i < 2; i++) textElement(pdf, pdf.element(pdf.element(made, "THead"), "TR"), "TD");
      },
      /więcej niż jeden nagłówek THead/,
    ],
    [
      "a row outside a table",
      (pdf, doc) => textElement(pdf, pdf.element(doc, "TR"), "TD"),
      /Wiersz tabeli \(TR, strona 1\) stoi poza tabelą/,
    ],
    [
      "rows of unequal width",
      (pdf, doc) => table(pdf, doc, [[["TD"], ["TD"]], [["TD"]]]),
      /ma w wierszu 2 kolumn 1, a w wierszach wyżej 2/,
    ],
    [
      "a span past the last row",
      (pdf, doc) =>
        table(pdf, doc, [[["TD"], ["TD", { "/A": { "/O": "/Table", "/RowSpan": 3 } }]], [["TD"]]]),
      /poniżej ostatniego wiersza/,
    ],
    [
      "a header ID no cell has",
      (pdf, doc) =>
        table(pdf, doc, [
          [["TH", { "/ID": "u:h1" }]],
          [["TD", { "/A": { "/O": "/Table", "/Headers": ["u:h2"] } }]],
        ]),
      /„h2”, a żadna komórka/,
    ],
  ]);
});

test("annotations: each one shown is in the structure with a description; links in Link elements", () => {
  const note = (entries, element) => (pdf, doc) =>
    pdf.annotation(
      { "/Subtype": "/Text", ...entries },
      { element: element === null ? null : pdf.element(doc, element ?? "Annot") },
    );
  expectRule("annotations", [
    ["a described note", note({ "/Contents": "u:Uwaga" }), null],
    ["a hidden note", note({ "/F": 2 }, null), null],
    ["an undescribed note", note({}), /Adnotacja Text \(strona 1\) nie ma opisu/],
    ["a note outside the structure", note({ "/Contents": "u:Uwaga" }, null), /nie należy do elementu Annot/],
  ]);
  const link = (entries) => (pdf, doc) => {
    const element = textElement(pdf, doc, "Link", "Strona");
    pdf.annotation(
      { "/Subtype": "/Link", "/A": { "/S": "/URI", "/URI": "u:https://example.org" }, ...entries },
      { element },
    );
  };
  expectRule("links", [
    ["a described link", link({ "/Contents": "u:Strona" }), null],
    ["an undescribed link", link({}), /nie ma opisu \(Contents\)/],
  ]);
});

test("content: artifacts and tagged content never nested in each other", () => {
  expectRule("untagged-content", [
    ["an artifact beside tagged content", (pdf) => pdf.artifact(pdf.textOperations("1")), null],
    [
      "an artifact inside tagged content",
      (pdf, doc) =>
        pdf.marked(
          pdf.element(doc, "P"),
          `${pdf.textOperations("a")} /Artifact BMC ${pdf.textOperations("1")} EMC`,
        ),
      /Na stronach: 1 artefakt przerywa treść otagowaną/,
    ],
    [
      "tagged content inside an artifact",
      (pdf) => pdf.artifact(`/P <</MCID 7>> BDC ${pdf.textOperations("ukryte")} EMC`),
      /Na stronach: 1 treść otagowana jest schowana w artefakcie/,
    ],
  ]);
});

test("role map: standard types kept, other types mapped to standard ones", () => {
  const roleMap = (map, type) => (pdf, doc) => {
    pdf.value(pdf.treeRoot)["/RoleMap"] = map;
    if (type) textElement(pdf, doc, type);
  };
  expectRule("tagged", [
    ["a type of its own mapped to P", roleMap({ "/Akapit": "/P" }, "Akapit"), null],
    ["P mapped to Span", roleMap({ "/P": "/Span" }), /zmienia znaczenie standardowego znacznika „P”/],
    ["a circle", roleMap({ "/Akapit": "/Tekst", "/Tekst": "/Akapit" }, "Akapit"), /„Akapit” w koło/],
    ["no mapping", roleMap({}, "Akapit"), /„Akapit” nie jest standardowy/],
  ]);
});

test("fonts: composite fonts of a known character collection need no ToUnicode; invisible text needs no glyphs", () => {
  const type0 = (ordering) => (pdf) =>
    pdf.setFont({
      "/Type": "/Font",
      "/Subtype": "/Type0",
      "/BaseFont": "/KozMinPr6N-Regular",
      "/Encoding": "/Identity-H",
      "/DescendantFonts": [
        pdf.add({
          "/Type": "/Font",
          "/Subtype": "/CIDFontType0",
          "/BaseFont": "/KozMinPr6N-Regular",
          "/CIDSystemInfo": { "/Registry": "u:Adobe", "/Ordering": `u:${ordering}`, "/Supplement": 6 },
          "/FontDescriptor": pdf.add({
            "/Type": "/FontDescriptor",
            "/FontName": "/KozMinPr6N-Regular",
            "/Flags": 4,
            "/FontBBox": [0, 0, 1000, 1000],
            "/ItalicAngle": 0,
            "/Ascent": 880,
            "/Descent": -120,
            "/CapHeight": 700,
            "/StemV": 80,
            "/FontFile3": pdf.stream({ "/Subtype": "/CIDFontType0C" }, "glyphs"),
          }),
        }),
      ],
    });
  const helvetica = (renderMode) => (pdf, doc) => {
    const font = pdf.add({
      "/Type": "/Font",
      "/Subtype": "/Type1",
      "/BaseFont": "/Helvetica",
      "/Encoding": "/WinAnsiEncoding",
    });
    pdf.value(pdf.pages[0].ref)["/Resources"]["/Font"]["/F2"] = font;
    pdf.marked(pdf.element(doc, "P"), `BT ${renderMode} Tr /F2 12 Tf 72 72 Td (skan) Tj ET`);
  };
  expectRule("fonts", [
    ["Adobe-Japan1", type0("Japan1"), null],
    ["Adobe-Identity", type0("Identity"), /KozMinPr6N-Regular \(strona 1\) nie ma odwzorowania/],
    ["a font not embedded, its text invisible", helvetica(3), null],
    ["a font not embedded, its text shown", helvetica(0), /Helvetica \(strona 1\) nie jest osadzona/],
  ]);
});

test("encryption: a file that opens without a password is checked, and must let assistive technology read it", () => {
  const base = write(fileWith(() => {}));
  const encrypted = (name, args) => {
    execFileSync("qpdf", [...args, "--", base, join(work, name)]);
    return checkReport(join(work, name)).report;
  };
  const open = encrypted("open.pdf", ["--encrypt", "", "właściciel", "256"]);
  assert.deepEqual(failedIds(open), []);
  assert.match(check(open, "encryption").message, /pozwala czytnikom ekranu/);
  const closed = encrypted("closed.pdf", [
    "--allow-weak-crypto",
    "--encrypt",
    "",
    "właściciel",
    "128",
    "--use-aes=n",
    "--accessibility=n",
  ]);
  assert.deepEqual(failedIds(closed), ["encryption"]);
  assert.match(check(closed, "encryption").message, /nie mogą odczytać/);
});

test("a file too large to read is said to be too large", () => {
  const path = join(work, "large.pdf");
  const file = openSync(path, "w");
  ftruncateSync(file, 256 * 1024 * 1024 + 1);
  closeSync(file);
  const run = runChecker(path);
  assert.equal(run.status, 2);
  assert.equal(
    run.stderr,
    `orvelle-check-pdf: Nie można sprawdzić pliku ${path}: plik jest za duży (ponad 256 MB).\n`,
  );
});

// Two pages: a heading on the first, a paragraph and a link on the second.
function twoPages() {
  const pdf = new TinyPdf({ pages: 2 });
  pdf.text(pdf.element(pdf.document, "H1"), "Raport roczny");
  pdf.text(pdf.element(pdf.document, "P"), "Pierwszy akapit.", { page: 1 });
  const link = pdf.element(pdf.document, "Link");
  pdf.text(link, "Strona projektu", { page: 1 });
  const uri = { "/S": "/URI", "/URI": "u:https://example.org" };
  pdf.annotation(
    { "/Subtype": "/Link", "/Contents": "u:Strona projektu", "/A": uri },
    { page: 1, element: link },
  );
  return pdf;
}

test("a parent tree of any shape is read: direct kids, kids of their own, kids without limits, one list", () => {
  for (const kind of [null, "direct", "indirect", "unlimited"]) {
    const pdf = twoPages();
    pdf.parentTreeKids = kind;
    const { status, report } = checkReport(write(pdf));
    assert.equal(status, 0, `${kind}: ${failedIds(report)}`);
    assert.match(check(report, "links").message, /liczba: 1/, kind);
  }
});

test("an element that cannot be read leaves only its own content unknown", () => {
  const path = write(twoPages());
  damageObject(path, (value) => value?.["/S"] === "/P");
  const { status, report } = checkReport(path);
  assert.equal(status, 1);
  assert.deepEqual(failedIds(report), ["untagged-content"]);
  assert.match(check(report, "untagged-content").message, /Na stronach: 2 jest treść poza znacznikami/);
});
