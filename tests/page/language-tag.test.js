import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

import { isWellFormedLanguageTag } from "../../src/js/language-tag.js";

// The same cases hold the host's PDF check to the same rule
// (tests/host/language_tag_test.cpp).
const cases = JSON.parse(readFileSync(new URL("fixtures/language-tags.json", import.meta.url), "utf8"));

test("a language tag is well formed by the RFC 3066 rule, whatever language it names", () => {
  for (const tag of cases.wellFormed) assert.equal(isWellFormedLanguageTag(tag), true, JSON.stringify(tag));
  for (const tag of cases.malformed) assert.equal(isWellFormedLanguageTag(tag), false, JSON.stringify(tag));
});
