// Benchmark of the page's own script work per keystroke at 2,000 blocks, in
// Chromium: the document, the validation and the advisories made from the whole
// project (as every keystroke once did), against the block cache after one
// block's text changed (as a keystroke does now). Both ways make the same
// results.
// Run: nice node bench/keystroke-work.bench.js
import { launchEditorBrowser } from "../tests/browser/support/editor-session.js";
import { mixedProject } from "./support/mixed-project.js";

const BLOCK_COUNT = 2000;
const WARM_UP_ROUNDS = 5;
const ROUNDS = 40;
const GOAL_MS = 10;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Runs inside a fresh page, one way per page, so that neither way pays for the
// other's garbage. Each result is read whole (its last character), as showing
// it does; the last document is checked against the generator's.
async function measureInPage({ project, rounds, way }) {
  const { generateHtmlDocument } = await import("./js/html-generator.js");
  const { validateProject } = await import("./js/validator.js");
  const { reviewProject } = await import("./js/advisories.js");
  const { createBlockCache } = await import("./js/block-cache.js");
  const cache = createBlockCache();
  const edited = project.blocks.find((block) => block.type === "paragraph");
  const keystroke = {
    whole: () => {
      const html = generateHtmlDocument(project, "./css/print.css");
      html.charCodeAt(html.length - 1);
      validateProject(project);
      reviewProject(project);
      return html;
    },
    cached: () => {
      cache.forgetBlock(edited);
      const html = cache.generate(project, "./css/print.css");
      html.charCodeAt(html.length - 1);
      cache.validate(project);
      cache.review(project);
      return html;
    },
  }[way];
  const times = [];
  let html = "";
  for (let round = 0; round < rounds; round += 1) {
    edited.text += "x";
    const start = performance.now();
    html = keystroke();
    times.push(performance.now() - start);
  }
  if (html !== generateHtmlDocument(project, "./css/print.css")) {
    throw new Error("the cached document differs from the generator's");
  }
  return times;
}

async function measureWay(browser, way) {
  const page = await browser.context.newPage();
  await page.goto(`${browser.baseUrl}index.html`);
  const times = await page.evaluate(measureInPage, {
    project: mixedProject(BLOCK_COUNT),
    rounds: WARM_UP_ROUNDS + ROUNDS,
    way,
  });
  await page.close();
  return times.slice(WARM_UP_ROUNDS);
}

const browser = await launchEditorBrowser();
try {
  // Two pages of each way, alternating, so that both see the same load.
  const times = { whole: [], cached: [] };
  for (const way of ["whole", "cached", "whole", "cached"]) {
    times[way].push(...(await measureWay(browser, way)));
  }
  const wholeMs = median(times.whole);
  const cachedMs = median(times.cached);
  console.log(`${BLOCK_COUNT} blocks, median of ${2 * ROUNDS} keystrokes each:`);
  console.log(`  whole project (generate + validate + review): ${wholeMs.toFixed(2)} ms`);
  console.log(`  block cache after one block changed:          ${cachedMs.toFixed(2)} ms`);
  console.log(`  goal: block cache at most ${GOAL_MS} ms: ${cachedMs <= GOAL_MS ? "met" : "NOT met"}`);
} finally {
  await browser.close();
}
