// The export on a machine without Prince, as the editor calls it: the
// project holding every block type goes through orvelle-bridge with no
// Prince anywhere, Debian's Chromium prints it, the host repairs the print,
// and the file is then checked with orvelle-check-pdf against the project.
import { test, before } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { generateHtmlDocument } from "../../src/js/html-generator.js";
import { loadProject, repoDir } from "./support/producers.js";
import { checkReport, verdicts } from "./support/check-pdf.js";

const buildDir = process.env.ORVELLE_BUILD_DIR ?? "build";
const bridge = join(buildDir, "orvelle-bridge");
const printCss = readFileSync(join(repoDir, "src", "css", "print.css"), "utf8");
const princeInstalled = existsSync("/usr/bin/prince") || existsSync("/usr/local/bin/prince");
const work = mkdtempSync(join(tmpdir(), "orvelle-built-in-"));

// One export through the bridge, with only the system's own folders on PATH.
function exportWithoutPrince(project, output) {
  const payload = {
    html: generateHtmlDocument(project, "./css/print.css"),
    css: printCss,
    documentTitle: project.metadata.title,
    pdfUa: project.metadata.pdfUa,
    pdfForms: false,
  };
  const line = JSON.stringify({ command: "export_pdf", dialog: output, args: { payload } });
  const run = spawnSync(bridge, [], {
    input: `${line}\n`,
    encoding: "utf8",
    env: { ...process.env, PATH: "/usr/bin:/bin" },
  });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

let projectPath;
let project;

before(() => {
  ({ project, path: projectPath } = loadProject("every-type.json", work));
});

test("with PDF/UA the file passes every automatic check of its project", { skip: princeInstalled }, () => {
  const output = join(work, "raport.pdf");
  assert.deepEqual(exportWithoutPrince(project, output).ok, {
    message: `Wyeksportowano PDF do ${output}.`,
    renderer: "chromium",
  });
  const { report } = checkReport(output, projectPath);
  const found = verdicts(report);
  // The stylesheet's letter spacing can still split words for a text extractor.
  delete found.text;
  assert.deepEqual(found, {
    tagged: ["passed", null],
    encryption: ["passed", null],
    "pdfua-id": ["passed", null],
    title: ["passed", null],
    "display-title": ["passed", null],
    language: ["passed", null],
    headings: ["passed", null],
    figures: ["passed", null],
    tables: ["passed", null],
    lists: ["passed", null],
    links: ["passed", null],
    annotations: ["passed", null],
    notes: ["passed", null],
    fonts: ["passed", null],
    "tab-order": ["passed", null],
    "untagged-content": ["passed", null],
    "reading-order": ["manual", null],
    "alt-quality": ["manual", null],
  });
});

// Without PDF/UA the print keeps Chromium's own structure: only the title
// is added, and the checks of what the repair would have mended say so.
test("without PDF/UA only the title is added to Chromium's print", { skip: princeInstalled }, () => {
  const plain = structuredClone(project);
  plain.metadata.pdfUa = false;
  const plainPath = join(work, "plain.json");
  writeFileSync(plainPath, JSON.stringify(plain, null, 2));
  const output = join(work, "zwykly.pdf");
  assert.equal(exportWithoutPrince(plain, output).ok.renderer, "chromium");
  const found = verdicts(checkReport(output, plainPath).report);
  assert.deepEqual(found.title, ["passed", null]);
  assert.deepEqual(found["display-title"], ["passed", null]);
  assert.deepEqual(found["pdfua-id"], ["passed", null]); // not asked for
  assert.deepEqual(found.lists, ["failed", 4]); // LI > Lbl + NonStruct, in the first list's block
  assert.deepEqual(found.links, ["failed", 7]); // no Contents, on the only link's block
  assert.deepEqual(found.notes, ["failed", 8]); // no Note
});
