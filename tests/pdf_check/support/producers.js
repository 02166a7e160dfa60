// Real PDFs from the editor's own document: the stand-in Prince (WeasyPrint,
// called with Prince's command line exactly as the export writes it) and
// Chromium's tagged print to PDF.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { generateHtmlDocument } from "../../../src/js/html-generator.js";

export const repoDir = new URL("../../..", import.meta.url).pathname;
export const standInPrince = join(repoDir, "tests", "stand-ins", "prince");
const printCss = join(repoDir, "src", "css", "print.css");

// A small red picture, for the image block.
const picturePng = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAYAAAC56t6BAAAAEklEQVR42mP8z8DwnwEJMCJzADfRA/7m8IcBAAAAAElFTkSuQmCC",
  "base64",
);

// Points the image blocks of `project` at a picture written into `dir`.
export function placePicture(project, dir) {
  const picture = join(dir, "picture.png");
  writeFileSync(picture, picturePng);
  for (const block of project.blocks) if (block.type === "image") block.path = picture;
  return project;
}

// The project file `name` of fixtures/, with its image blocks pointing at a
// picture in `dir`; returns the project and the path of the copy written there.
export function loadProject(name, dir) {
  const fixture = JSON.parse(readFileSync(new URL(`../fixtures/${name}`, import.meta.url), "utf8"));
  const project = placePicture(fixture, dir);
  const path = join(dir, name);
  writeFileSync(path, JSON.stringify(project, null, 2));
  return { project, path };
}

// As the export does: document.html and print.css in a folder of their own.
export function renderWithStandIn(project, output) {
  const work = mkdtempSync(join(tmpdir(), "orvelle-standin-"));
  const html = join(work, "document.html");
  const css = join(work, "print.css");
  writeFileSync(html, generateHtmlDocument(project, "./css/print.css"));
  writeFileSync(css, readFileSync(printCss));
  const args = [html, "-o", output, "--style", css, `--pdf-title=${project.metadata.title}`];
  if (project.metadata.pdfUa) args.push("--pdf-profile=PDF/UA-1");
  execFileSync(standInPrince, args, { stdio: ["ignore", "ignore", "pipe"] });
}

// Debian's own Chromium, with the print stylesheet added as Prince's --style adds it.
export async function renderWithChromium(project, output) {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
    ],
  });
  try {
    const work = mkdtempSync(join(tmpdir(), "orvelle-chromium-"));
    const html = join(work, "document.html");
    writeFileSync(html, generateHtmlDocument(project, "./css/print.css"));
    const page = await browser.newPage();
    await page.goto(`file://${html}`);
    await page.addStyleTag({ content: readFileSync(printCss, "utf8") });
    await page.pdf({ path: output, tagged: true, outline: true, preferCSSPageSize: true });
  } finally {
    await browser.close();
  }
}
