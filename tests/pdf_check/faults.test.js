// Each fault made by one small qpdf edit of a real file, and bad input that
// is no PDF to check at all.
import { test, before } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { loadProject, renderWithChromium, renderWithStandIn } from "./support/producers.js";
import { editPdf, tableAttributes } from "./support/qpdf-edit.js";
import { check, checkReport, runChecker } from "./support/check-pdf.js";

const work = mkdtempSync(join(tmpdir(), "orvelle-pdf-faults-"));
const at = (name) => join(work, name);
let projectPath;

before(async () => {
  const { project, path } = loadProject("every-type.json", work);
  projectPath = path;
  renderWithStandIn(project, at("stand-in.pdf"));
  // Chromium's file is the base of the structure faults: it has a Figure with
  // Alt, header cells with Scope and a link inside a Link element.
  await renderWithChromium(project, at("chromium.pdf"));

  editPdf(at("stand-in.pdf"), at("untagged.pdf"), (pdf) => {
    delete pdf.catalog()["/MarkInfo"];
    delete pdf.catalog()["/StructTreeRoot"];
  });
  editPdf(at("chromium.pdf"), at("figure-without-alt.pdf"), (pdf) => {
    for (const ref of pdf.elements("Figure")) delete pdf.object(ref)["/Alt"];
  });
  editPdf(at("chromium.pdf"), at("header-without-scope.pdf"), (pdf) => {
    for (const ref of [...pdf.elements("TH"), ...pdf.elements("TD")]) {
      for (const attribute of tableAttributes(pdf.object(ref))) {
        delete attribute["/Scope"];
        delete attribute["/Headers"];
      }
    }
  });
  editPdf(at("chromium.pdf"), at("hidden-link.pdf"), (pdf) => {
    for (const ref of pdf.annotations("Link")) pdf.object(ref)["/F"] = 2;
  });
});

test("each edited file fails the check of its fault, and its base does not fail it the same way", () => {
  const cases = [
    { file: "untagged.pdf", id: "tagged", base: "stand-in.pdf", message: /nie ma znaczników/, block: null },
    {
      file: "figure-without-alt.pdf",
      id: "figures",
      base: "chromium.pdf",
      message: /Czerwony prostokąt/,
      block: 6,
    },
    { file: "header-without-scope.pdf", id: "tables", base: "chromium.pdf", message: /Scope/, block: 9 },
    { file: "hidden-link.pdf", id: "links", base: "chromium.pdf", message: /jest ukryte/, block: 7 },
  ];
  for (const { file, id, base, message, block } of cases) {
    const { status, report } = checkReport(at(file), projectPath);
    const found = check(report, id);
    assert.equal(status, 1, file);
    assert.equal(found.result, "failed", file);
    assert.match(found.message, message, file);
    assert.equal(found.block, block, file);
    assert.equal(found.mender, "renderer", file);
    assert.doesNotMatch(check(checkReport(at(base), projectPath).report, id).message, message, base);
  }
});

test("in an untagged file the content is outside any structure and no block has its element", () => {
  const { report } = checkReport(at("untagged.pdf"), projectPath);
  // The content keeps its MCID marks, but no parent tree claims them.
  assert.match(check(report, "untagged-content").message, /Na stronach: 1, 2 jest treść poza znacznikami/);
  const blocks = Object.fromEntries(report.checks.map((entry) => [entry.id, entry.block]));
  assert.deepEqual(
    [blocks.headings, blocks.lists, blocks.figures, blocks.links, blocks.notes, blocks.tables],
    [1, 4, 6, 7, 8, 9],
  );
});

test("bad input ends with exit 2, a Polish message and nothing on standard output", () => {
  const pdf = readFileSync(at("stand-in.pdf"));
  writeFileSync(at("empty.pdf"), "");
  writeFileSync(at("truncated.pdf"), pdf.subarray(0, Math.floor(pdf.length / 2)));
  writeFileSync(at("text.pdf"), "To jest zwykły tekst, a nie PDF.\n");
  execFileSync("qpdf", [
    "--encrypt",
    "czytelnik",
    "właściciel",
    "256",
    "--",
    at("stand-in.pdf"),
    at("encrypted.pdf"),
  ]);
  mkdirSync(at("folder.pdf"));
  const cases = [
    ["empty.pdf", "plik jest pusty"],
    ["truncated.pdf", "plik PDF jest uszkodzony"],
    ["text.pdf", "to nie jest plik PDF"],
    ["encrypted.pdf", "plik PDF jest zaszyfrowany hasłem"],
    ["folder.pdf", "to jest katalog, a nie plik"],
    ["missing.pdf", "plik nie istnieje"],
  ];
  for (const [name, reason] of cases) {
    const run = runChecker(at(name));
    assert.equal(run.status, 2, name);
    assert.equal(run.stdout, "", name);
    assert.equal(run.stderr, `orvelle-check-pdf: Nie można sprawdzić pliku ${at(name)}: ${reason}.\n`, name);
  }
});

test("a file encrypted without a password to open it is checked like its base", () => {
  execFileSync("qpdf", ["--encrypt", "", "właściciel", "256", "--", at("stand-in.pdf"), at("open.pdf")]);
  const base = checkReport(at("stand-in.pdf"), projectPath).report;
  const { report } = checkReport(at("open.pdf"), projectPath);
  assert.deepEqual(check(report, "encryption").result, "passed");
  const others = (checks) => checks.filter((entry) => entry.id !== "encryption");
  assert.deepEqual(others(report.checks), others(base.checks));
});

test("the command line: --help, a project that is not one, and wrong calls", () => {
  const help = runChecker("--help");
  assert.equal(help.status, 0);
  assert.match(help.stdout, /^Użycie: orvelle-check-pdf \[--project PROJEKT\.json\] PLIK\.pdf/);
  assert.match(help.stdout, /Kod wyjścia: 0/);

  writeFileSync(at("broken.json"), '{"metadata": {}}');
  const broken = runChecker("--project", at("broken.json"), at("stand-in.pdf"));
  assert.equal(broken.status, 2);
  assert.equal(broken.stdout, "");
  assert.match(broken.stderr, /Niepoprawna struktura projektu JSON\./);

  for (const args of [[], ["a.pdf", "b.pdf"], ["--project"], ["--verbose", "a.pdf"]]) {
    const run = runChecker(...args);
    assert.equal(run.status, 2, args.join(" "));
    assert.equal(run.stdout, "");
    assert.match(run.stderr, /--help/);
  }
});
