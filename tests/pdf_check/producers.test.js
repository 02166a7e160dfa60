// The checker on PDFs that real producers made from one project holding every
// block type: the stand-in Prince (WeasyPrint 57, PDF/UA-1 variant) and
// Chromium's tagged print to PDF. The expected verdicts were found by reading
// each file with qpdf --json, pdfinfo -struct-text, pdffonts and pdftotext;
// the comments say what each shows.
import { test, before } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { loadProject, renderWithChromium, renderWithStandIn } from "./support/producers.js";
import { check, checkReport, verdicts } from "./support/check-pdf.js";

const work = mkdtempSync(join(tmpdir(), "orvelle-pdf-check-"));
const standInPdf = join(work, "stand-in.pdf");
const chromiumPdf = join(work, "chromium.pdf");
let projectPath;

before(async () => {
  const { project, path } = loadProject("every-type.json", work);
  projectPath = path;
  renderWithStandIn(project, standInPdf);
  await renderWithChromium(project, chromiumPdf);
});

// Blocks of every-type.json: 4 the bulleted list, 6 the image, 7 the link, 8 the
// footnote, 9 the table. A failure about the file's first list, only image,
// only link or only table points to its block.
const manualChecks = { "reading-order": ["manual", null], "alt-quality": ["manual", null] };

test("the stand-in's PDF/UA file against its project", () => {
  const { status, report } = checkReport(standInPdf, projectPath);
  assert.equal(status, 1);
  assert.equal(report.file, standInPdf);
  assert.deepEqual(verdicts(report), {
    tagged: ["passed", null], // MarkInfo Marked true, a StructTreeRoot
    encryption: ["passed", null], // not encrypted
    "pdfua-id": ["passed", null], // XMP rdf:Description pdfuaid:part="1"
    title: ["passed", null], // dc:title x-default "Raport roczny"
    "display-title": ["passed", null], // ViewerPreferences DisplayDocTitle true
    language: ["passed", null], // Lang (pl)
    headings: ["passed", null], // H1 Raport roczny, H2 Wyniki, H2 Przypisy
    figures: ["failed", 6], // the picture is a NonStruct, there is no Figure
    // the caption is a NonStruct inside the Table; TH elements have no attribute, TD no Headers
    tables: ["failed", 9],
    lists: ["passed", null], // L > LI > LBody, 3 and 2 items, 1 note
    links: ["failed", 7], // the annotation has F 2 (Hidden); its StructParent leads to an OBJR, not a Link
    annotations: ["passed", null], // the link is the only annotation
    notes: ["failed", 8], // no Note element anywhere
    fonts: ["passed", null], // two DejaVu CID fonts, embedded, with ToUnicode
    "tab-order": ["passed", null], // Tabs /S on the page with the annotation
    "untagged-content": ["passed", null],
    text: ["failed", 4], // pdftotext gives "Pi e r w s z a p o z y c j a"
    ...manualChecks,
  });
  assert.deepEqual(report.summary, { passed: 12, failed: 5, manual: 2 });
});

test("Chromium's tagged print against the same project", () => {
  const { status, report } = checkReport(chromiumPdf, projectPath);
  assert.equal(status, 1);
  assert.deepEqual(verdicts(report), {
    tagged: ["passed", null],
    encryption: ["passed", null],
    "pdfua-id": ["failed", null], // no Metadata stream at all
    title: ["failed", null], // (the same)
    "display-title": ["passed", null],
    language: ["passed", null],
    headings: ["passed", null],
    figures: ["failed", 6], // Figure > Figure: the inner one has the Alt, the outer none
    tables: ["passed", null], // TH with Scope /Column, Caption inside Table
    lists: ["failed", 4], // LI > Lbl + NonStruct, no LBody
    links: ["failed", 7], // the annotation reaches the Link element but has no Contents
    annotations: ["passed", null],
    notes: ["failed", 8],
    fonts: ["passed", null],
    "tab-order": ["passed", null],
    "untagged-content": ["passed", null],
    text: ["failed", 4], // the same letters apart as above
    ...manualChecks,
  });
});

test("without a project only what the file itself shows counts", () => {
  const { report } = checkReport(standInPdf);
  const found = verdicts(report);
  // The picture is painted inside a NonStruct: a reader skips it, alternative text and all.
  assert.deepEqual(found.figures, ["failed", null]);
  assert.match(check(report, "figures").message, /należy do elementu NonStruct/);
  // No Note element: no ID to miss. The missing footnote takes the project to see.
  assert.deepEqual(found.notes, ["passed", null]);
  // What a project alone can tell is left to a person.
  assert.deepEqual(found.text, ["manual", null]);
  assert.deepEqual(found.tables, ["failed", null]);
  assert.ok(report.checks.every((entry) => entry.block === null));
});
