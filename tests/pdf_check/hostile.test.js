// Files made to exhaust the check, at small sizes: each is answered, what lies
// beyond a bound is said to be unchecked (a manual verdict, never a pass or a
// failure it cannot know), and what lies within is checked as in any file.
// How long they take at the sizes an attacker would use is measured in
// bench/pdf-check/hostile.mjs.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  bigParentTree,
  contentBomb,
  deepXmp,
  manyKids,
  sharedContent,
  xmpBomb,
} from "./support/hostile-pdf.js";
import { check, checkReport, verdicts } from "./support/check-pdf.js";

const work = mkdtempSync(join(tmpdir(), "orvelle-pdf-hostile-"));
let written = 0;
const write = (pdf) => pdf.write(join(work, `hostile-${++written}.pdf`));
const MiB = 1024 * 1024;

const project = join(work, "project.json");
writeFileSync(
  project,
  JSON.stringify({
    metadata: { title: "Raport", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false },
    blocks: [{ id: "b1", type: "heading", level: 1, text: "Raport" }],
  }),
);

const notPassed = (report) =>
  Object.fromEntries(Object.entries(verdicts(report)).filter(([, [result]]) => result !== "passed"));
const manualChecks = { "reading-order": ["manual", null], "alt-quality": ["manual", null] };

test("metadata nested deeper than any real packet is left unread, and said so", () => {
  assert.deepEqual(notPassed(checkReport(write(deepXmp(200))).report), {
    text: ["manual", null],
    ...manualChecks,
  });
  const { report } = checkReport(write(deepXmp(300)));
  for (const id of ["pdfua-id", "title"]) {
    assert.equal(check(report, id).result, "manual", id);
    assert.match(check(report, id).message, /zagnieżdżone głębiej niż 256 poziomów/, id);
  }
});

test("metadata that inflates beyond 32 MB is left unread, and said so", () => {
  const { report } = checkReport(write(xmpBomb(33 * MiB)));
  for (const id of ["pdfua-id", "title"]) {
    assert.equal(check(report, id).result, "manual", id);
    assert.match(check(report, id).message, /Metadane XMP mają ponad 32 MB/, id);
  }
});

test("content that inflates beyond 32 MB is checked as far as it goes", () => {
  const { report } = checkReport(write(contentBomb(33 * MiB)), project);
  assert.deepEqual(notPassed(report), {
    "untagged-content": ["manual", null],
    text: ["manual", null],
    ...manualChecks,
  });
  assert.match(check(report, "untagged-content").message, /ponad 32 MB; nie sprawdzono jej na stronach: 1\./);
  assert.match(check(report, "text").message, /tekstu z nich nie wydobyto/);
  // The heading before the white space was read.
  assert.match(check(report, "headings").message, /liczba: 1/);
});

test("content shown on many pages is read once: 40 MB of pages from 200 KB of content are all checked", () => {
  const { report } = checkReport(write(sharedContent(200, 200 * 1024)), project);
  // Read page by page, the content would run out of its 32 MB; poppler, which
  // draws every page, is not asked to go through 40 MB.
  assert.equal(check(report, "untagged-content").result, "passed");
  assert.equal(check(report, "text").result, "manual");
  const small = checkReport(write(sharedContent(20, 20 * 1024)), project).report;
  assert.deepEqual(notPassed(small), {
    // The project has a heading the file does not show; its text was extracted.
    headings: ["failed", 1],
    text: ["failed", 1],
    ...manualChecks,
  });
});

test("a structure tree of more than 100,000 elements is checked as far as that, and said so", () => {
  const { report } = checkReport(write(manyKids(100001, true)));
  assert.equal(check(report, "tagged").result, "manual");
  assert.match(check(report, "tagged").message, /ponad 100000 elementów/);
  assert.equal(check(checkReport(write(manyKids(2000, true))).report, "tagged").result, "passed");
});

test("a parent tree of many entries, in one list or in kids of their own, serves every lookup", () => {
  for (const perKid of [0, 100]) {
    assert.deepEqual(notPassed(checkReport(write(bigParentTree(50000, perKid))).report), {
      text: ["manual", null],
      ...manualChecks,
    });
  }
});
