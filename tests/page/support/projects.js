// Small builders for the projects that the page tests feed to the generator and the validator.
import { readFileSync } from "node:fs";

export function metadata(overrides = {}) {
  return {
    title: "Dokument",
    language: "pl",
    author: "",
    subject: "",
    pdfUa: true,
    pdfForms: false,
    ...overrides,
  };
}

export function project(blocks = [], metadataOverrides = {}) {
  return { metadata: metadata(metadataOverrides), blocks };
}

let nextId = 0;

// A block with its own fields only, as the editor holds it; the id is fixed so that
// documents can be compared to the character.
export function block(type, fields = {}) {
  nextId += 1;
  return { id: `block-${nextId}`, type, ...fields };
}

// A block as the host hands it back after a load: all fifteen fields, those its type does
// not use holding "", 0 or an empty list, in the order of the host's file layout.
export function hostBlock(fields) {
  return {
    id: fields.id,
    type: fields.type,
    level: 0,
    text: "",
    textAlign: "",
    fontSizePt: 0,
    items: [],
    path: "",
    alt: "",
    caption: "",
    linkType: "",
    address: "",
    noteText: "",
    columns: [],
    rows: [],
    ...fields,
  };
}

export function readFixture(name) {
  return readFileSync(new URL(`../fixtures/${name}`, import.meta.url), "utf8");
}
