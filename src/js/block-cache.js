// Keeps what each block contributes to the generated document, the validation
// and the advisories until that block changes, so that a keystroke costs the
// work of the one block it changed plus the joining of the pieces. The results
// are exactly those of generateHtmlDocument, validateProject and reviewProject.
//
// Entries are keyed by the block record itself: a block replaced by a new
// record, moved or removed needs no telling. A value written into a block in
// place must be told through forgetBlock before the next call.

import { generateHtmlDocument, renderBlock } from "./html-generator.js";
import { checkBlockAlone, validateProject } from "./validator.js";
import { reviewBlockAlone, reviewProject } from "./advisories.js";

export function createBlockCache() {
  let entries = new WeakMap();

  function entryOf(block) {
    let entry = entries.get(block);
    if (!entry) {
      entry = {};
      entries.set(block, entry);
    }
    return entry;
  }

  // A footnote's markup carries its number, which moves with the footnotes
  // before it; the markup is kept together with the number it was made for.
  function markupOf(block, footnoteIndex) {
    const entry = entryOf(block);
    const number = block.type === "footnote" ? footnoteIndex.get(block.id) : undefined;
    if (entry.markup === undefined || entry.footnoteNumber !== number) {
      entry.markup = renderBlock(block, footnoteIndex);
      entry.footnoteNumber = number;
    }
    return entry.markup;
  }

  function issuesOf(block) {
    const entry = entryOf(block);
    entry.issues ??= checkBlockAlone(block);
    return entry.issues;
  }

  function advisoriesOf(block) {
    const entry = entryOf(block);
    entry.advisories ??= reviewBlockAlone(block);
    return entry.advisories;
  }

  return {
    generate: (project, printCssPath) => generateHtmlDocument(project, printCssPath, markupOf),
    validate: (project) => validateProject(project, issuesOf),
    review: (project) => reviewProject(project, advisoriesOf),
    forgetBlock(block) {
      entries.delete(block);
    },
    forgetAll() {
      entries = new WeakMap();
    },
  };
}
