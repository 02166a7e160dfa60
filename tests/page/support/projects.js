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

export function readFixture(name) {
  return readFileSync(new URL(`../fixtures/${name}`, import.meta.url), "utf8");
}
