import { test } from "node:test";
import assert from "node:assert/strict";

import { createBlock } from "../../src/js/default-project.js";
import { generateHtmlDocument } from "../../src/js/html-generator.js";
import { validateProject } from "../../src/js/validator.js";
import { hostBlock, project } from "./support/projects.js";

const filledBlocks = {
  heading: { level: 3, text: "Tytuł", textAlign: "center" },
  paragraph: { text: "Akapit", textAlign: "right", fontSizePt: 13 },
  "bulleted-list": { items: ["a", " b "] },
  "numbered-list": { items: ["", "c"] },
  image: { path: "a.png", alt: "Opis", caption: "Podpis", textAlign: "right" },
  link: { linkType: "email", text: "Napisz", address: "a@b.pl" },
  footnote: { text: "Zdanie", noteText: "Przypis" },
  table: { caption: "", columns: ["A", ""], rows: [["1"]] },
};

test("a block with all fifteen fields is generated and validated like the block with its own fields", () => {
  for (const [type, fields] of Object.entries(filledBlocks)) {
    const own = { ...createBlock(type), ...fields };
    const loaded = hostBlock(own);
    const ownProject = project([own]);
    const loadedProject = project([loaded]);
    assert.equal(
      generateHtmlDocument(loadedProject, "./css/print.css"),
      generateHtmlDocument(ownProject, "./css/print.css"),
      type,
    );
    assert.deepEqual(validateProject(loadedProject), validateProject(ownProject), type);
  }
});
