// The print stylesheet applied to a generated document in Debian's Chromium: the computed
// styles show that every rule parses and that the cascade gives what the printed form needs,
// including where the generator's inline styles meet the sheet.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { chromium } from "playwright-core";

import { generateHtmlDocument } from "../../src/js/html-generator.js";
import { block, project } from "../page/support/projects.js";

const DOCUMENT_URL = "http://orvelle.test/document.html";
const printCss = await readFile(new URL("../../src/css/print.css", import.meta.url), "utf8");

const pt = (points) => (points * 96) / 72;
const mm = (millimetres) => (millimetres * 96) / 25.4;

// An image four times wider than high and far wider than the page.
const wideImage =
  "data:image/svg+xml," +
  encodeURIComponent("<svg xmlns='http://www.w3.org/2000/svg' width='4000' height='1000'/>");

const sampleDocument = generateHtmlDocument(
  project([
    block("heading", { level: 1, text: "Raport", textAlign: "center" }),
    block("paragraph", { text: "Akapit czternastopunktowy", textAlign: "right", fontSizePt: 14 }),
    block("heading", { level: 2, text: "Część", textAlign: "left" }),
    block("paragraph", { text: "Zwykły akapit", textAlign: "left", fontSizePt: 11 }),
    block("heading", { level: 3, text: "Szczegóły", textAlign: "left" }),
    block("bulleted-list", { items: ["jeden", "dwa"] }),
    block("image", { path: wideImage, alt: "Wykres", caption: "Rysunek 1", textAlign: "center" }),
    block("link", { linkType: "url", text: "Strona", address: "example.org" }),
    block("footnote", { text: "Zdanie", noteText: "Pierwszy przypis" }),
    block("footnote", { text: "Drugie", noteText: "Drugi przypis" }),
    block("table", { caption: "Wyniki", columns: ["Rok", "Wartość"], rows: [["2025", "10"]] }),
  ]),
  "./css/print.css",
);

let browser;
let page;

before(async () => {
  // Debian's own Chromium; nothing is downloaded, and the document never leaves the test.
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu"],
  });
  page = await browser.newPage();
  await page.route("http://orvelle.test/**", (route) => {
    const isStylesheet = route.request().url().endsWith("/css/print.css");
    return route.fulfill({
      contentType: isStylesheet ? "text/css; charset=utf-8" : "text/html; charset=utf-8",
      body: isStylesheet ? printCss : sampleDocument,
    });
  });
  await page.goto(DOCUMENT_URL);
});

after(async () => {
  await browser?.close();
});

// Reads the named computed properties of the first element that matches the selector.
function computed(selector, properties) {
  return page.evaluate(
    ([selector, properties]) => {
      const style = getComputedStyle(document.querySelector(selector));
      return Object.fromEntries(properties.map((property) => [property, style[property]]));
    },
    [selector, properties],
  );
}

function assertLengths(actual, expected, where) {
  for (const [property, length] of Object.entries(expected)) {
    const value = Number.parseFloat(actual[property]);
    assert.ok(
      Math.abs(value - length) < 0.01,
      `${where} ${property}: ${actual[property]}, expected ${length.toFixed(4)}px`,
    );
  }
}

async function assertStyle(selector, { lengths = {}, values = {} }) {
  const actual = await computed(selector, [...Object.keys(lengths), ...Object.keys(values)]);
  assertLengths(actual, lengths, selector);
  for (const [property, value] of Object.entries(values)) {
    assert.equal(actual[property], value, `${selector} ${property}`);
  }
}

test("the page body: 11 pt Arial in near-black at line height 1.5, no margin", async () => {
  await assertStyle("html", { lengths: { fontSize: pt(11) } });
  await assertStyle("body", {
    lengths: { marginTop: 0, marginLeft: 0, lineHeight: pt(11) * 1.5 },
    values: { color: "rgb(17, 24, 39)", fontFamily: "Arial, Verdana, Helvetica, sans-serif" },
  });
  await assertStyle("main", { values: { display: "block" } });
  await assertStyle("section", { lengths: { marginBottom: mm(10) } });
});

test("headings 1 to 3: bold at 24, 18 and 14 pt, kept with what follows", async () => {
  for (const [selector, size] of [
    ["h1", 24],
    ["h2", 18],
    ["h3", 14],
  ]) {
    await assertStyle(selector, {
      lengths: { fontSize: pt(size), lineHeight: pt(size) * 1.2, marginTop: pt(12), marginBottom: pt(10) },
      values: { fontWeight: "700", breakAfter: "avoid" },
    });
  }
  await assertStyle("h1", { values: { textAlign: "center" } });
});

test("paragraphs keep their inline size and alignment, with text spacing and a 2 em gap below", async () => {
  await assertStyle("main p[style*='14pt']", {
    lengths: {
      fontSize: pt(14),
      marginTop: 0,
      marginBottom: 2 * pt(14),
      letterSpacing: 0.12 * pt(14),
      wordSpacing: 0.16 * pt(14),
      lineHeight: 1.5 * pt(14),
    },
    values: { textAlign: "right" },
  });
  await assertStyle("main p[style*='11pt']", { lengths: { fontSize: pt(11), marginBottom: 2 * pt(11) } });
});

test("lists, figures and links", async () => {
  await assertStyle("ul", { lengths: { paddingLeft: mm(12), marginTop: 0, marginBottom: mm(5) } });
  await assertStyle("ul li + li", { lengths: { marginTop: mm(2.5), letterSpacing: 0.12 * pt(11) } });
  await assertStyle("figure", { lengths: { marginLeft: 0, marginRight: 0, marginBottom: mm(5) } });
  await assertStyle("figure img", { values: { display: "inline-block" } });
  const [image, figure] = await page.evaluate(() =>
    ["figure img", "figure"].map((selector) => document.querySelector(selector).getBoundingClientRect()),
  );
  assert.ok(
    Math.abs(image.width - figure.width) < 0.5,
    `image ${image.width}px wide in a figure of ${figure.width}px`,
  );
  assert.ok(
    Math.abs(image.height - image.width / 4) < 0.5,
    `image ${image.width}x${image.height}px keeps its proportions`,
  );
  await assertStyle("figcaption", {
    lengths: { marginTop: mm(2), fontSize: pt(10), wordSpacing: 0.16 * pt(10) },
  });
  await assertStyle("a", {
    lengths: { textUnderlineOffset: 0.08 * pt(11) },
    values: { color: "rgb(0, 0, 238)", fontWeight: "700", textDecorationLine: "underline" },
  });
});

test("tables: full width, fixed layout, black borders, padded centred cells, grey bold headers", async () => {
  await assertStyle("table", { values: { borderCollapse: "collapse", tableLayout: "fixed" } });
  const widths = await page.evaluate(() => [
    document.querySelector("table").getBoundingClientRect().width,
    document.querySelector(".table-block").getBoundingClientRect().width,
  ]);
  assert.ok(
    Math.abs(widths[0] - widths[1]) < 0.5,
    `table ${widths[0]}px wide in a section of ${widths[1]}px`,
  );
  await assertStyle("caption", {
    lengths: { marginBottom: mm(4) },
    values: { fontWeight: "700", textAlign: "left" },
  });
  for (const selector of ["th", "td"]) {
    await assertStyle(selector, {
      lengths: { paddingTop: mm(7), paddingLeft: mm(7) },
      values: {
        borderTopStyle: "solid",
        borderTopColor: "rgb(0, 0, 0)",
        verticalAlign: "top",
        textAlign: "center",
      },
    });
  }
  await assertStyle("th", {
    values: { backgroundColor: "rgb(243, 244, 246)", color: "rgb(0, 0, 0)", fontWeight: "700" },
  });
});

test("footnotes: the section apart from the content, note paragraphs at 11 pt without a gap, raised marks", async () => {
  await assertStyle(".footnotes", { lengths: { marginTop: mm(12) } });
  await assertStyle(".footnotes ol", { lengths: { marginTop: 0, marginBottom: 0, paddingLeft: mm(6) } });
  await assertStyle(".footnotes li + li", { lengths: { marginTop: mm(2) } });
  await assertStyle(".footnote-text", { lengths: { fontSize: pt(11), marginBottom: 0 } });
  await assertStyle("sup", { lengths: { fontSize: 0.75 * pt(11) }, values: { verticalAlign: "super" } });
});

test("the page is A4 with a 25 mm margin, and labels of the example export are bold", async () => {
  const pageRule = await page.evaluate(() => {
    const rule = [...document.styleSheets[0].cssRules].find((candidate) => candidate instanceof CSSPageRule);
    return rule && [rule.style.size.toLowerCase(), rule.style.margin];
  });
  assert.deepEqual(pageRule, ["a4", "25mm"]);
  const labelWeight = await page.evaluate(() => {
    const label = document.body.appendChild(document.createElement("label"));
    return getComputedStyle(label).fontWeight;
  });
  assert.equal(labelWeight, "700");
});
