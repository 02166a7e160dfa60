import { test } from "node:test";
import assert from "node:assert/strict";

import { generateHtmlDocument } from "../../src/js/html-generator.js";
import { validateProject } from "../../src/js/validator.js";
import { project } from "./support/projects.js";

// White space at both ends: spaces, tabs, line breaks and the Unicode space characters.
const blankTexts = [
  "",
  " ",
  "\t",
  "\n",
  "\r\n",
  "\u000b\u000c",
  "\u00a0",
  "\u2002\u2003\u2009",
  "\u202f",
  "\u205f",
  "\u3000",
  "\u2028\u2029",
  " \u00a0\t\n ",
];
const textsWithContent = ["a", " a ", "\u00a0a\u00a0", "0", "."];

function generatorSeesBlank(text) {
  const html = generateHtmlDocument(project([], { author: text }), "./css/print.css");
  return !html.includes('<meta name="author"');
}

function validatorSeesBlank(text) {
  return validateProject(project([], { title: text })).errors.includes("Tytuł dokumentu jest wymagany.");
}

test("the generator and the validator agree on which texts are blank", () => {
  for (const text of blankTexts) {
    assert.equal(generatorSeesBlank(text), true, `generator, ${JSON.stringify(text)}`);
    assert.equal(validatorSeesBlank(text), true, `validator, ${JSON.stringify(text)}`);
  }
  for (const text of textsWithContent) {
    assert.equal(generatorSeesBlank(text), false, `generator, ${JSON.stringify(text)}`);
    assert.equal(validatorSeesBlank(text), false, `validator, ${JSON.stringify(text)}`);
  }
});
