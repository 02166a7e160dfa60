import { test } from "node:test";
import assert from "node:assert/strict";

import { blockTypeLabels, createBlock, createDefaultProject } from "../../src/js/default-project.js";

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

// Every type with its fields in the order in which a new block carries them.
const newBlockFields = {
  heading: { level: 2, text: "", textAlign: "left" },
  paragraph: { text: "", textAlign: "left", fontSizePt: 11 },
  "bulleted-list": { items: ["Pierwsza pozycja", "Druga pozycja"] },
  "numbered-list": { items: ["Pierwsza pozycja", "Druga pozycja"] },
  image: { path: "", alt: "", caption: "", textAlign: "left" },
  link: { linkType: "url", text: "", address: "" },
  footnote: { text: "", noteText: "" },
  table: { caption: "", columns: ["Kolumna 1", "Kolumna 2"], rows: [["", ""]] },
};

function withoutId({ id, ...rest }) {
  return rest;
}

test("createBlock gives every type its own fields, in order, with their initial values", () => {
  for (const [type, fields] of Object.entries(newBlockFields)) {
    const created = createBlock(type);
    assert.match(created.id, UUID_V4, type);
    assert.deepEqual(Object.keys(created), ["id", "type", ...Object.keys(fields)], type);
    assert.deepEqual(withoutId(created), { type, ...fields }, type);
  }
});

test("createBlock refuses every key outside the eight types, naming the key as passed", () => {
  for (const type of ["form-field", "video", "Heading", "", "toString", "__proto__", undefined]) {
    assert.throws(() => createBlock(type), { message: `Nieobsługiwany typ bloku: ${type}` });
  }
});

test("new blocks share no lists, so editing one leaves the others as they were", () => {
  const first = createBlock("bulleted-list");
  const second = createBlock("numbered-list");
  const firstTable = createBlock("table");
  first.items.push("Trzecia pozycja");
  firstTable.columns[0] = "Rok";
  firstTable.rows[0][0] = "2025";
  assert.deepEqual(second.items, ["Pierwsza pozycja", "Druga pozycja"]);
  assert.deepEqual(createBlock("bulleted-list").items, ["Pierwsza pozycja", "Druga pozycja"]);
  assert.deepEqual(createBlock("table").columns, ["Kolumna 1", "Kolumna 2"]);
  assert.deepEqual(createBlock("table").rows, [["", ""]]);
});

test("createDefaultProject gives the metadata and a level 1 heading followed by a paragraph", () => {
  const created = createDefaultProject();
  assert.deepEqual(Object.keys(created), ["metadata", "blocks"]);
  assert.deepEqual(Object.entries(created.metadata), [
    ["title", ""],
    ["language", "pl"],
    ["author", ""],
    ["subject", ""],
    ["pdfUa", true],
    ["pdfForms", false],
  ]);
  assert.equal(created.blocks.length, 2);
  const [heading, paragraph] = created.blocks;
  assert.deepEqual(Object.keys(heading), ["id", "type", "level", "text", "textAlign"]);
  assert.deepEqual(withoutId(heading), { type: "heading", level: 1, text: "", textAlign: "left" });
  assert.deepEqual(Object.keys(paragraph), ["id", "type", "text", "textAlign", "fontSizePt"]);
  assert.deepEqual(withoutId(paragraph), withoutId(createBlock("paragraph")));
});

test("every block made by the factories gets a new version 4 UUID", () => {
  const ids = [
    ...createDefaultProject().blocks.map((made) => made.id),
    ...createDefaultProject().blocks.map((made) => made.id),
    ...Object.keys(newBlockFields).map((type) => createBlock(type).id),
  ];
  for (const id of ids) {
    assert.match(id, UUID_V4);
  }
  assert.equal(new Set(ids).size, ids.length);
});

test("blockTypeLabels names exactly the eight types in Polish", () => {
  assert.deepEqual(
    { ...blockTypeLabels },
    {
      heading: "Nagłówek",
      paragraph: "Akapit",
      "bulleted-list": "Lista punktowana",
      "numbered-list": "Lista numerowana",
      image: "Obraz",
      link: "Łącze",
      footnote: "Przypis",
      table: "Tabela",
    },
  );
});
