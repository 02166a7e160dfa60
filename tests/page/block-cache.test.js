// The kept block pieces against the whole-project functions: after every edit,
// move, removal and metadata change the editor makes, the cache's document,
// validation and advisories are exactly the ones made from scratch.

import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { reviewProject } from "../../src/js/advisories.js";
import { createBlockCache } from "../../src/js/block-cache.js";
import { generateHtmlDocument } from "../../src/js/html-generator.js";
import { validateProject } from "../../src/js/validator.js";
import { readFixture } from "./support/projects.js";

const css = "./css/print.css";

function blockById(project, id) {
  return project.blocks.find((block) => block.id === id);
}

// In place, as a keystroke writes: the cache is told about the block.
function edit(id, change) {
  return (project, cache) => {
    const block = blockById(project, id);
    change(block);
    cache.forgetBlock(block);
  };
}

function move(from, to) {
  return (project) => {
    const [block] = project.blocks.splice(from, 1);
    project.blocks.splice(to, 0, block);
  };
}

const steps = [
  ["paragraph text typed", edit("paragraph-1", (block) => (block.text += " & więcej"))],
  ["alternative text made a placeholder", edit("image-1", (block) => (block.alt = "obraz"))],
  ["alternative text cleared", edit("image-1", (block) => (block.alt = ""))],
  ["last footnote moved first", move(10, 0)],
  ["footnote note typed", edit("footnote-2", (block) => (block.noteText = "Zmieniony <przypis>"))],
  ["first footnote removed", (project) => project.blocks.splice(0, 1)],
  ["table cell typed", edit("table-1", (block) => (block.rows[1][0] = "2026"))],
  ["table header cleared", edit("table-1", (block) => (block.columns[0] = " "))],
  [
    "table rebuilt as a new record",
    (project) => {
      const index = project.blocks.findIndex((block) => block.id === "table-1");
      const table = project.blocks[index];
      project.blocks[index] = { ...table, columns: [...table.columns, "Nowa"], rows: [["a", "b", "c"]] };
    },
  ],
  [
    "heading inserted a level too deep",
    (project) =>
      project.blocks.splice(1, 0, { id: "heading-2", type: "heading", level: 3, text: "Za głęboko" }),
  ],
  ["heading level changed", edit("heading-1", (block) => (block.level = 2))],
  ["link given another link's text", edit("link-2", (block) => (block.text = "Strona projektu"))],
  ["list items typed", edit("bulleted-1", (block) => (block.items = ["raz", "", "dwa <b>"]))],
  ["links swapped", (project) => project.blocks.reverse()],
  ["title typed", (project) => (project.metadata.title = "Nowy „tytuł”")],
  ["language made invalid", (project) => (project.metadata.language = "polski")],
  ["author and subject typed", (project) => Object.assign(project.metadata, { author: "Jan", subject: "" })],
  ["every block removed", (project) => project.blocks.splice(0)],
];

describe("the block cache", () => {
  it("gives the same document, validation and advisories as the whole project after each change", () => {
    const project = JSON.parse(readFixture("every-block-type.project.json"));
    const cache = createBlockCache();
    for (const [name, step] of [["as loaded", () => {}], ...steps]) {
      step(project, cache);
      assert.equal(cache.generate(project, css), generateHtmlDocument(project, css), `document: ${name}`);
      assert.deepEqual(cache.validate(project), validateProject(project), `validation: ${name}`);
      assert.deepEqual(cache.review(project), reviewProject(project), `advisories: ${name}`);
    }
  });

  it("starts over after forgetAll, as when a whole project replaces the open one", () => {
    const project = JSON.parse(readFixture("every-block-type.project.json"));
    const cache = createBlockCache();
    cache.generate(project, css);
    // Written in place behind the cache's back, as a replaced project's records may be.
    blockById(project, "paragraph-1").text = "Inny tekst";
    blockById(project, "image-1").alt = "";
    cache.forgetAll();
    assert.equal(cache.generate(project, css), generateHtmlDocument(project, css));
    assert.deepEqual(cache.validate(project), validateProject(project));
  });
});
