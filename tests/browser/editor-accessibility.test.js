// Accessibility of the editor and of the document it generates (axe-core in
// Chromium), and the page's layout rules that carry accessibility.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import {
  addOneBlockOfEveryOtherType,
  controlOf,
  launchEditorBrowser,
  loadProject,
  openEditor,
  previewSource,
} from "./support/editor-session.js";

const axeScript = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

async function axeFindings(page) {
  await page.addScriptTag({ path: axeScript });
  return page.evaluate(async () => {
    const summary = (results) =>
      results.map((rule) => `${rule.id}: ${rule.nodes.map((node) => node.html).join(", ")}`);
    const result = await window.axe.run(document);
    return { violations: summary(result.violations), incomplete: summary(result.incomplete) };
  });
}

// One block of every type, every field filled: what the validator lets through.
const finishedProject = {
  metadata: {
    title: "Raport",
    language: "pl",
    author: "Ewa",
    subject: "Wyniki",
    pdfUa: true,
    pdfForms: false,
  },
  blocks: [
    { id: "h", type: "heading", level: 1, text: "Raport roczny", textAlign: "left" },
    { id: "p", type: "paragraph", text: "Podsumowanie roku.", textAlign: "left", fontSizePt: 12 },
    { id: "b", type: "bulleted-list", items: ["Przychody", "Koszty"] },
    { id: "n", type: "numbered-list", items: ["Plan", "Wykonanie"] },
    {
      id: "i",
      type: "image",
      path: "wykres.png",
      alt: "Wykres przychodów",
      caption: "Rys. 1",
      textAlign: "center",
    },
    { id: "l", type: "link", linkType: "email", text: "Napisz do nas", address: "biuro@example.org" },
    { id: "f", type: "footnote", text: "Dane wstępne.", noteText: "Stan na grudzień." },
    {
      id: "t",
      type: "table",
      caption: "Kwartały",
      columns: ["Kwartał", "Wynik"],
      rows: [
        ["I", "10"],
        ["II", "12"],
      ],
    },
  ],
};

describe("accessibility of the editor page", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("has no axe violation at start, with a block of every type, or with an error status", async () => {
    const { page, pageErrors } = await openEditor(browser);
    assert.deepEqual((await axeFindings(page)).violations, []);
    await addOneBlockOfEveryOtherType(page);
    await page.click("#export-pdf-button");
    assert.equal(
      await page.locator("#status-message").textContent(),
      "Eksport zatrzymany. Popraw błędy walidacji.",
    );
    assert.deepEqual((await axeFindings(page)).violations, []);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("has no axe violation with the recovery offer in the work bar and a card's block choice open", async () => {
    const { page, pageErrors } = await openEditor(browser, {
      answersAtStart: {
        read_recovery_copy: [{ value: { state: "found", savedAt: Date.now(), project: finishedProject } }],
      },
    });
    await page.waitForFunction(() => document.activeElement.id === "restore-recovery-button");
    await page
      .locator("#blocks-list > li")
      .first()
      .getByRole("button", { name: "Dodaj blok poniżej" })
      .click();
    assert.deepEqual((await axeFindings(page)).violations, []);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("has no axe violation with advisories shown", async () => {
    const { page, pageErrors } = await openEditor(browser);
    const withAdvisories = structuredClone(finishedProject);
    withAdvisories.metadata.language = "polski";
    const [, paragraph, , , image, link, , table] = withAdvisories.blocks;
    Object.assign(paragraph, { text: "- PIERWSZY PUNKT LISTY\n- DRUGI PUNKT LISTY" });
    Object.assign(image, { alt: "IMG_2041.jpg", path: "" });
    Object.assign(link, { text: "kliknij tutaj" });
    table.rows[1][1] = "";
    await loadProject(page, withAdvisories);
    assert.equal(await page.locator("#advisory-list > li").count(), 7);
    assert.deepEqual((await axeFindings(page)).violations, []);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("generates a document of every block type without axe violations", async (t) => {
    const { page, pageErrors } = await openEditor(browser);
    await loadProject(page, finishedProject);
    assert.equal(await page.locator("#validation-summary").textContent(), "Brak błędów walidacji.");
    const html = await previewSource(page);
    const documentPage = await browser.context.newPage();
    // Served beside index.html, so that its "./css/print.css" resolves as in the preview.
    await documentPage.route("**/generated.html", (route) =>
      route.fulfill({ body: html, contentType: "text/html; charset=utf-8" }),
    );
    await documentPage.goto(`${browser.baseUrl}generated.html`);
    const findings = await axeFindings(documentPage);
    assert.deepEqual(findings.violations, []);
    for (const item of findings.incomplete) {
      t.diagnostic(`needs review in the generated document: ${item}`);
    }
    assert.deepEqual(pageErrors, []);
    await documentPage.close();
    await page.close();
  });

  it("shows the skip link only while focused, outlines focus, and stacks cards on narrow windows", async () => {
    const { page, pageErrors } = await openEditor(browser);
    const skipLink = page.locator(".skip-link");
    const parked = await skipLink.boundingBox();
    assert.ok(parked.y + parked.height <= 0, "wholly out of view before focus");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.className), "skip-link");
    assert.ok((await skipLink.boundingBox()).y >= 0, "in view while focused");
    await page.keyboard.press("Enter");
    assert.equal(await page.evaluate(() => location.hash), "#main-content");

    await page.locator("#document-title").focus();
    assert.deepEqual(
      await page.locator("#document-title").evaluate((input) => {
        const style = getComputedStyle(input);
        return [style.outlineStyle, style.outlineWidth, style.outlineColor, style.outlineOffset];
      }),
      ["solid", "3px", "rgb(202, 138, 4)", "2px"],
    );
    assert.equal(
      await page.locator("#status-message").evaluate((s) => getComputedStyle(s).backgroundColor),
      "rgb(236, 253, 245)",
    );

    await page.click('[data-add-block="image"]');
    const layout = async () => {
      const title = await page.locator("#blocks-list > li >> nth=2 >> .block-title").boundingBox();
      const firstAction = await page
        .locator('#blocks-list > li >> nth=2 >> [data-action="move-up"]')
        .boundingBox();
      const path = await (await controlOf(page, 2, "-path")).boundingBox();
      const browse = await page.getByRole("button", { name: "Wstaw obraz z dysku" }).boundingBox();
      return {
        titleAboveActions: title.y + title.height <= firstAction.y,
        browseBelowPath: path.y + path.height <= browse.y,
      };
    };
    assert.deepEqual(await layout(), { titleAboveActions: false, browseBelowPath: false });
    await page.setViewportSize({ width: 700, height: 950 });
    assert.deepEqual(await layout(), { titleAboveActions: true, browseBelowPath: true });
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});
