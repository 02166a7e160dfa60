// Each rule on small files made with qpdf: a file that keeps the rule and one
// that breaks it, checked by the built orvelle-check-pdf without a project.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { TinyPdf, damageObject } from "./support/tiny-pdf.js";
import { check, checkReport } from "./support/check-pdf.js";

const work = mkdtempSync(join(tmpdir(), "orvelle-pdf-rules-"));
let written = 0;
const write = (pdf) => pdf.write(join(work, `file-${++written}.pdf`));

const failedIds = (report) =>
  report.checks.filter((entry) => entry.result === "failed").map((entry) => entry.id);

// Two pages: a heading on the first, a paragraph and a link on the second.
function twoPages() {
  const pdf = new TinyPdf({ pages: 2 });
  pdf.text(pdf.element(pdf.document, "H1"), "Raport roczny");
  pdf.text(pdf.element(pdf.document, "P"), "Pierwszy akapit.", { page: 1 });
  const link = pdf.element(pdf.document, "Link");
  pdf.text(link, "Strona projektu", { page: 1 });
  const uri = { "/S": "/URI", "/URI": "u:https://example.org" };
  pdf.annotation(
    { "/Subtype": "/Link", "/Contents": "u:Strona projektu", "/A": uri },
    { page: 1, element: link },
  );
  return { pdf };
}

test("a parent tree of any shape is read: direct kids, kids of their own, one flat list", () => {
  for (const kind of [null, "direct", "indirect"]) {
    const { pdf } = twoPages();
    pdf.parentTreeKids = kind;
    const { status, report } = checkReport(write(pdf));
    assert.equal(status, 0, `${kind}: ${failedIds(report)}`);
    assert.match(check(report, "links").message, /liczba: 1/, kind);
  }
});

test("an element that cannot be read leaves only its own content unknown", () => {
  const path = write(twoPages().pdf);
  damageObject(path, (value) => value?.["/S"] === "/P");
  const { status, report } = checkReport(path);
  assert.equal(status, 1);
  assert.deepEqual(failedIds(report), ["untagged-content"]);
  assert.match(check(report, "untagged-content").message, /na stronach: 2\./);
});
