import { test } from "node:test";
import assert from "node:assert/strict";

import { createDefaultProject } from "../../src/js/default-project.js";
import { generateHtmlDocument } from "../../src/js/html-generator.js";
import { block, project, readFixture } from "./support/projects.js";

function generate(document) {
  return generateHtmlDocument(document, "./css/print.css");
}

// The lines between "<main>" and "</main>": the blocks and the footnotes section.
function mainLines(html) {
  const lines = html.split("\n");
  return lines.slice(lines.indexOf("    <main>") + 1, lines.lastIndexOf("    </main>"));
}

function assertHasLine(html, expected) {
  assert.ok(html.split("\n").includes(expected), `no line ${JSON.stringify(expected)} in:\n${html}`);
}

const pad = (width) => " ".repeat(width);

test("a new project gives the document of 26 lines, without a final line feed", () => {
  const expected = [
    "<!doctype html>",
    '<html lang="pl">',
    "  <head>",
    '    <meta charset="utf-8" />',
    '    <meta name="viewport" content="width=device-width, initial-scale=1" />',
    "    <title></title>",
    "    ",
    "    ",
    '    <link rel="stylesheet" href="./css/print.css" />',
    "  </head>",
    "  <body>",
    "    <main>",
    "      ",
    '        <section class="content-block">',
    '          <h1 style="text-align: left;"></h1>',
    "        </section>",
    "      ",
    "",
    '        <section class="content-block">',
    '          <p style="font-size: 11pt; text-align: left;"></p>',
    "        </section>",
    "      ",
    "      ",
    "    </main>",
    "  </body>",
    "</html>",
  ].join("\n");
  assert.equal(generate(createDefaultProject()), expected);
});

test("a project with every block type, a legacy block and three footnotes gives the fixture document", () => {
  const document = JSON.parse(readFixture("every-block-type.project.json"));
  const untouched = structuredClone(document);
  const html = generate(document);
  assert.equal(html, readFixture("every-block-type.html"));
  assert.equal(generate(document), html, "the same project gives the same text");
  assert.deepEqual(document, untouched, "the generator changes nothing");
});

test("a project without blocks keeps two lines of six spaces inside main", () => {
  assert.deepEqual(mainLines(generate(project([]))), [pad(6), pad(6)]);
});

test("the stylesheet address defaults to ./css/print.css and is escaped", () => {
  assertHasLine(generateHtmlDocument(project([])), '    <link rel="stylesheet" href="./css/print.css" />');
  assertHasLine(
    generateHtmlDocument(project([]), 'a&b".css'),
    '    <link rel="stylesheet" href="a&amp;b&quot;.css" />',
  );
});

test("metadata texts are escaped, never trimmed, and blank author or subject lines stay empty", () => {
  const cases = [
    [{ title: 'A & "B" <1>' }, "    <title>A &amp; &quot;B&quot; &lt;1&gt;</title>"],
    [{ title: "it's &amp; ok" }, "    <title>it's &amp;amp; ok</title>"],
    [{ title: "Zażółć\ngęślą" }, "    <title>Zażółć", "gęślą</title>"],
    [{ language: ' en"' }, '<html lang=" en&quot;">'],
    [{ language: "" }, '<html lang="">'],
    [{ author: " Jan Kowalski " }, '    <meta name="author" content=" Jan Kowalski " />'],
    [{ subject: "<Raport>" }, '    <meta name="subject" content="&lt;Raport&gt;" />'],
  ];
  for (const [metadataOverrides, ...expectedLines] of cases) {
    const html = generate(project([], metadataOverrides));
    for (const expected of expectedLines) {
      assertHasLine(html, expected);
    }
  }
  for (const blank of ["", "   ", "\t", "\u00a0"]) {
    const headLines = generate(project([], { author: blank, subject: blank })).split("\n");
    assert.deepEqual(headLines.slice(6, 8), [pad(4), pad(4)], JSON.stringify(blank));
  }
});

// Each case is one block and the line (or lines) of its markup that the rule decides.
const blockLineCases = [
  [
    "heading keeps its level as written",
    { type: "heading", level: 0, text: "A" },
    '          <h0 style="text-align: left;">A</h0>',
  ],
  [
    "heading level 4",
    { type: "heading", level: 4, text: "B", textAlign: "right" },
    '          <h4 style="text-align: right;">B</h4>',
  ],
  [
    "heading text escaped",
    { type: "heading", level: 2, text: "<i>", textAlign: "center" },
    '          <h2 style="text-align: center;">&lt;i&gt;</h2>',
  ],
  [
    "font size 14",
    { type: "paragraph", fontSizePt: 14, textAlign: "left" },
    '          <p style="font-size: 14pt; text-align: left;"></p>',
  ],
  [
    "font size 10",
    { type: "paragraph", fontSizePt: 10, textAlign: "left" },
    '          <p style="font-size: 10pt; text-align: left;"></p>',
  ],
  [
    "font size 12.5",
    { type: "paragraph", fontSizePt: 12.5, textAlign: "left" },
    '          <p style="font-size: 12.5pt; text-align: left;"></p>',
  ],
  [
    "font size 15",
    { type: "paragraph", fontSizePt: 15, textAlign: "left" },
    '          <p style="font-size: 11pt; text-align: left;"></p>',
  ],
  [
    "font size 9",
    { type: "paragraph", fontSizePt: 9, textAlign: "left" },
    '          <p style="font-size: 11pt; text-align: left;"></p>',
  ],
  [
    "font size 0",
    { type: "paragraph", fontSizePt: 0, textAlign: "left" },
    '          <p style="font-size: 11pt; text-align: left;"></p>',
  ],
  [
    "font size not a number",
    { type: "paragraph", fontSizePt: "duża", textAlign: "left" },
    '          <p style="font-size: 11pt; text-align: left;"></p>',
  ],
  [
    "font size and alignment missing",
    { type: "paragraph", text: "x" },
    '          <p style="font-size: 11pt; text-align: left;">x</p>',
  ],
  [
    "alignment justify",
    { type: "paragraph", fontSizePt: 11, textAlign: "justify" },
    '          <p style="font-size: 11pt; text-align: left;"></p>',
  ],
  [
    "alignment empty",
    { type: "heading", level: 1, textAlign: "" },
    '          <h1 style="text-align: left;"></h1>',
  ],
  [
    "alignment in capitals",
    { type: "heading", level: 1, textAlign: "Center" },
    '          <h1 style="text-align: left;"></h1>',
  ],
  [
    "paragraph line break kept",
    { type: "paragraph", text: "a\nb", fontSizePt: 11 },
    '          <p style="font-size: 11pt; text-align: left;">a',
    "b</p>",
  ],
  [
    "list items trimmed, blank ones dropped",
    { type: "bulleted-list", items: ["  a ", "", "   ", "\u00a0", "b"] },
    "            <li>a</li><li>b</li>",
  ],
  [
    "list items escaped",
    { type: "numbered-list", items: ["<x> & y"] },
    "            <li>&lt;x&gt; &amp; y</li>",
  ],
  ["empty bulleted list", { type: "bulleted-list", items: [] }, "          <ul>", pad(12), "          </ul>"],
  ["numbered list without items", { type: "numbered-list" }, "          <ol>", pad(12), "          </ol>"],
  [
    "image with caption",
    { type: "image", path: "a b/ó.png", alt: 'Wykres "A"', caption: " Rys. 1 ", textAlign: "right" },
    '          <figure style="text-align: right;">',
    '            <img src="a b/ó.png" alt="Wykres &quot;A&quot;" />',
    "            <figcaption> Rys. 1 </figcaption>",
  ],
  [
    "image with a blank caption",
    { type: "image", path: "x.png", alt: "", caption: "   " },
    '            <img src="x.png" alt="" />',
    pad(12),
  ],
  ["image without alt or caption", { type: "image" }, '            <img src="" alt="" />', pad(12)],
  ["footnote text escaped", { type: "footnote", text: "a & b", noteText: "c" }, "            a &amp; b"],
];

test("block markup escapes texts and normalises alignment, font size, list items and captions", () => {
  for (const [name, fields, ...expectedLines] of blockLineCases) {
    const { type, ...rest } = fields;
    const html = generate(project([block(type, rest)]));
    const lines = html.split("\n");
    const start = lines.indexOf(expectedLines[0]);
    assert.notEqual(start, -1, `${name}: no line ${JSON.stringify(expectedLines[0])} in:\n${html}`);
    assert.deepEqual(lines.slice(start, start + expectedLines.length), expectedLines, name);
  }
});

test("link targets get the prefix of their type unless the address names its scheme", () => {
  const cases = [
    ["url", "adres", "https://adres"],
    ["url", "  adres  ", "https://adres"],
    ["url", "ftp:adres", "ftp:adres"],
    ["url", "mailto:a", "mailto:a"],
    ["url", "tel:123", "tel:123"],
    ["url", "C:\\plik", "C:\\plik"],
    ["url", "a1+b-c.d:x", "a1+b-c.d:x"],
    ["url", "1adres:x", "https://1adres:x"],
    ["url", "a_b:x", "https://a_b:x"],
    ["url", "ząb:x", "https://ząb:x"],
    ["url", 'example.org/a?b=1&c="2"', "https://example.org/a?b=1&amp;c=&quot;2&quot;"],
    ["url", "   ", ""],
    ["url", undefined, ""],
    ["", "adres", "https://adres"],
    ["Email", "biuro", "https://biuro"],
    ["email", "biuro", "mailto:biuro"],
    ["email", " biuro@example.org ", "mailto:biuro@example.org"],
    ["email", "MAILTO:X", "MAILTO:X"],
    ["email", "https://x", "mailto:https://x"],
    ["email", "\u00a0", ""],
  ];
  for (const [linkType, address, target] of cases) {
    const html = generate(project([block("link", { linkType, text: "Tekst", address })]));
    assertHasLine(html, `          <p><a href="${target}">Tekst</a></p>`);
  }
});

test("tables are rectangular: blank columns get a name, rows are cut or filled to the column count, cells kept as typed", () => {
  const table = block("table", {
    caption: "",
    columns: ["A", " "],
    rows: [[" 1 ", "2", "3"], "x", [, "<b>"]],
  });
  assert.deepEqual(mainLines(generate(project([table]))), [
    pad(6),
    '    <section class="content-block table-block">',
    "      <table>",
    "        <caption></caption>",
    "        <thead>",
    "          <tr>",
    '            <th scope="col">A</th><th scope="col">Kolumna 2</th>',
    "          </tr>",
    "        </thead>",
    "        <tbody>",
    pad(10),
    "                <tr>",
    "                  <td> 1 </td><td>2</td>",
    "                </tr>",
    pad(14),
    "                <tr>",
    "                  <td></td><td></td>",
    "                </tr>",
    pad(14),
    "                <tr>",
    "                  <td></td><td>&lt;b&gt;</td>",
    "                </tr>",
    pad(14),
    "        </tbody>",
    "      </table>",
    "    </section>",
    pad(2),
    pad(6),
  ]);
});

test("tables whose columns or rows are not lists have no header cells or no rows", () => {
  const noColumns = mainLines(
    generate(project([block("table", { caption: "T", columns: "A", rows: [["1"]] })])),
  );
  assert.deepEqual(noColumns.slice(6, 15), [
    pad(12),
    "          </tr>",
    "        </thead>",
    "        <tbody>",
    pad(10),
    "                <tr>",
    pad(18),
    "                </tr>",
    pad(14),
  ]);
  const noRows = mainLines(generate(project([block("table", { caption: "T", columns: ["A"], rows: null })])));
  assert.deepEqual(noRows.slice(9, 12), ["        <tbody>", pad(10), "        </tbody>"]);
});

test("a legacy form-field block adds one empty line and no markup", () => {
  const heading = block("heading", { level: 1, text: "A", textAlign: "left" });
  const paragraph = block("paragraph", { text: "B", textAlign: "left", fontSizePt: 11 });
  const legacy = block("form-field", {
    fieldType: "text",
    label: "Imię",
    name: "imie",
    required: true,
    options: [],
  });
  const withLegacy = mainLines(generate(project([heading, legacy, paragraph])));
  const without = mainLines(generate(project([heading, paragraph])));
  assert.deepEqual(withLegacy, [...without.slice(0, 5), "", ...without.slice(5)]);
});

function footnoteMarks(html) {
  return [...html.matchAll(/<sup aria-label="(\d+), przypis dolny">(\d+)<\/sup>/g)].map(([, label, mark]) => {
    assert.equal(label, mark);
    return Number(mark);
  });
}

function footnoteNotes(html) {
  return [...html.matchAll(/^ {18}(\d+\. .*)$/gm)].map(([, note]) => note);
}

test("footnotes are numbered in document order, in the text and in the notes list", () => {
  const html = generate(
    project([
      block("heading", { level: 1, text: "A", textAlign: "left" }),
      block("footnote", { text: "a", noteText: "pierwszy" }),
      block("paragraph", { text: "b" }),
      block("table", { caption: "T", columns: ["A"], rows: [] }),
      block("footnote", { text: "c", noteText: "" }),
      block("footnote", { text: "d" }),
    ]),
  );
  assert.deepEqual(footnoteMarks(html), [1, 2, 3]);
  assert.deepEqual(footnoteNotes(html), ["1. pierwszy", "2. ", "3. "]);
});

test("footnotes that share an id all show the number of the last of them", () => {
  const html = generate(
    project([
      { id: "x", type: "footnote", text: "a", noteText: "A" },
      { id: "y", type: "footnote", text: "b", noteText: "B" },
      { id: "x", type: "footnote", text: "c", noteText: "C" },
    ]),
  );
  assert.deepEqual(footnoteMarks(html), [3, 2, 3]);
  assert.deepEqual(footnoteNotes(html), ["3. A", "2. B", "3. C"]);
});

test("the footnotes section appears only when the project has a footnote", () => {
  const withoutFootnotes = generate(project([block("paragraph", { text: "przypis" })]));
  assert.doesNotMatch(withoutFootnotes, /footer|Przypisy/);
  const withFootnote = generate(project([block("footnote", { text: "a", noteText: "<b>" })]));
  assert.deepEqual(mainLines(withFootnote).slice(-14), [
    pad(6),
    '    <footer class="content-block footnotes" aria-labelledby="footnotes-heading">',
    '      <h2 id="footnotes-heading">Przypisy</h2>',
    "      <ol>",
    pad(8),
    "              <li>",
    '                <p class="footnote-text">',
    "                  1. &lt;b&gt;",
    "                </p>",
    "              </li>",
    pad(12),
    "      </ol>",
    "    </footer>",
    pad(2),
  ]);
});
