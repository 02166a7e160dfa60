// Makes the benchmark's documents: a 12-block project and a project of 760
// blocks (about 100 A4 pages), all eight block types in turn with a real
// picture, each with the document and stylesheet that an export hands to the
// renderer; and Chromium's raw print of each, made with the export's own
// way of printing, for timing the repair on its own.
//   node make-fixture.mjs OUTPUT_DIR
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { generateHtmlDocument } from "../../src/js/html-generator.js";
import { placePicture, repoDir } from "../../tests/pdf_check/support/producers.js";
import { mixedProject } from "../support/mixed-project.js";

const out = process.argv[2];
mkdirSync(out, { recursive: true });
const css = readFileSync(join(repoDir, "src", "css", "print.css"), "utf8");
writeFileSync(join(out, "print.css"), css);

// As the export prints: headless, the stylesheet where the document links it.
function rawPrint(html, pdf) {
  const work = mkdtempSync(join(tmpdir(), "orvelle-bench-print-"));
  mkdirSync(join(work, "css"));
  writeFileSync(join(work, "document.html"), html);
  writeFileSync(join(work, "css", "print.css"), css);
  const sandbox = process.getuid() === 0 ? ["--no-sandbox"] : [];
  execFileSync(
    "/usr/bin/chromium",
    [
      "--headless",
      "--disable-gpu",
      ...sandbox,
      `--user-data-dir=${join(work, "profile")}`,
      "--no-first-run",
      "--no-pdf-header-footer",
      `--print-to-pdf=${pdf}`,
      `file://${join(work, "document.html")}`,
    ],
    { stdio: "ignore", env: { ...process.env, TMPDIR: work } },
  );
  rmSync(work, { recursive: true, force: true });
}

for (const [name, blocks] of [
  ["short", 12],
  ["long", 760],
]) {
  const project = placePicture(mixedProject(blocks), out);
  const html = generateHtmlDocument(project, "./css/print.css");
  writeFileSync(join(out, `${name}.json`), JSON.stringify(project, null, 2));
  writeFileSync(join(out, `${name}.html`), html);
  rawPrint(html, join(out, `${name}-raw.pdf`));
  const pages = execFileSync("qpdf", ["--show-npages", join(out, `${name}-raw.pdf`)], {
    encoding: "utf8",
  }).trim();
  console.log(`${name}: ${blocks} blocks, ${pages} pages in Chromium's print`);
}
