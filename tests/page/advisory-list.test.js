import { test } from "node:test";
import assert from "node:assert/strict";

import { advisoryKey, fieldControlSuffix } from "../../src/js/advisory-list.js";

test("an advisory's field leads to the suffix of its control's id", () => {
  const cases = [
    ["alt", "-alt"],
    ["text", "-text"],
    ["noteText", "-note-text"],
    ["fontSizePt", "-font-size-pt"],
    ["columns.0", "-column-0"],
    ["rows.1.2", "-row-1-cell-2"],
  ];
  for (const [field, suffix] of cases) {
    assert.equal(fieldControlSuffix(field), suffix, field);
  }
});

test("a set-aside advisory is told by its kind, its block's id, its field and the text it was set aside on", () => {
  const project = {
    metadata: { title: "Raport", language: "polski" },
    blocks: [
      { id: "a", type: "image", alt: "obraz" },
      { id: "b", type: "table", rows: [["", "x"]] },
    ],
  };
  const key = (advisory) => advisoryKey(advisory, project);
  const alt = { id: "alt-placeholder", position: 1, field: "alt" };
  const before = key(alt);
  assert.equal(key({ ...alt }), before);
  assert.notEqual(key({ ...alt, id: "alt-file-name" }), before);
  project.blocks[0].alt = "obrazek";
  assert.notEqual(key(alt), before, "another text");
  project.blocks[0].alt = "obraz";
  assert.equal(key(alt), before, "the same text again");
  project.blocks.unshift({ id: "c", type: "image", alt: "obraz" });
  assert.notEqual(key(alt), before, "another block at the same position");

  assert.deepEqual(JSON.parse(key({ id: "empty-cell", position: 3, field: "rows.0.0" })), [
    "empty-cell",
    "b",
    "rows.0.0",
    "",
  ]);
  assert.deepEqual(JSON.parse(key({ id: "language", position: 0, field: "language" })), [
    "language",
    "metadata",
    "language",
    "polski",
  ]);
  assert.deepEqual(JSON.parse(key({ id: "caption", position: 3, field: "caption" })), [
    "caption",
    "b",
    "caption",
    null,
  ]);
});
