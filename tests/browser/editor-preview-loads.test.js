// The preview under fast typing: the source area follows every keystroke, the
// frame loads one document at a time, skips the ones overtaken while a load
// was under way, never goes back to an older one, and ends on the last. A long
// document waits for a pause in the typing, and for the preview to be in sight;
// its source is written once the key is drawn. An image whose load failed is
// asked for again.

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { setTimeout as delay } from "node:timers/promises";
import {
  controlOf,
  launchEditorBrowser,
  loadProject,
  openEditor,
  paragraphs,
  previewSource,
  waitForPreviewFrame,
} from "./support/editor-session.js";

const metadata = { title: "Podgląd", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false };

// From here on the page notes the source area's text after each keystroke
// (after the editor's own handler, as the listener sits on the document) and
// every document the frame finished loading.
function recordPreview(page) {
  return page.evaluate(() => {
    const record = { sources: [], loads: [] };
    document.addEventListener("input", () =>
      record.sources.push(document.getElementById("html-preview-source").value),
    );
    // Caught on the way down, before the editor's own listener starts the next load.
    document.addEventListener(
      "load",
      (event) => {
        if (event.target.id === "html-preview-frame") {
          record.loads.push(event.target.srcdoc);
        }
      },
      true,
    );
    window.__previewRecord = record;
  });
}

// Each loaded document as the keystroke whose document it is (-1: none of them).
function recorded(page) {
  return page.evaluate(() => {
    const { sources, loads } = window.__previewRecord;
    return { sources, loadedKeystrokes: loads.map((html) => sources.indexOf(html)) };
  });
}

function frameText(page) {
  return page.evaluate(() => document.getElementById("html-preview-frame").contentDocument.body.textContent);
}

describe("the preview while typing", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  it("skips the documents typed while a load is under way and then loads the last", async () => {
    const { page, pageErrors } = await openEditor(browser);
    // The frame's load ends only once its image has come, which the test holds back.
    let releaseImage;
    const imageHeld = new Promise((resolve) => (releaseImage = resolve));
    let imageAsked;
    const imageRequested = new Promise((resolve) => (imageAsked = resolve));
    await page.route("**/held-image.png", async (route) => {
      imageAsked();
      await imageHeld;
      await route.fulfill({ status: 404, body: "" });
    });
    await loadProject(page, {
      metadata,
      blocks: [
        { id: "img", type: "image", path: "held-image.png", alt: "Wykres", caption: "", textAlign: "left" },
        ...paragraphs(1),
      ],
    });
    await imageRequested;
    await recordPreview(page);
    const field = await controlOf(page, 1, "-text");
    await field.click();
    await page.keyboard.press("End");
    await page.keyboard.type(" abc");

    const during = await recorded(page);
    assert.equal(during.sources.length, 4);
    during.sources.forEach((source, key) =>
      assert.ok(
        source.includes(`>Akapit 0 ${"abc".slice(0, key)}</p>`),
        `keystroke ${key + 1} in the source`,
      ),
    );
    assert.deepEqual(during.loadedKeystrokes, [], "nothing loads while the image is held");
    assert.ok(!(await frameText(page)).includes("Akapit 0 "), "the frame still shows the loaded document");

    releaseImage();
    await waitForPreviewFrame(page);
    const afterRelease = await recorded(page);
    // The held load ends (it held the loaded project), then the last keystroke's
    // document loads straight away; the three in between never reach the frame.
    assert.deepEqual(afterRelease.loadedKeystrokes, [-1, 3]);
    assert.ok((await frameText(page)).includes("Akapit 0 abc"));
    assert.equal(await page.locator("#html-preview-frame").getAttribute("srcdoc"), await previewSource(page));
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("loads nothing while keys come faster than a load takes, then the last keystroke's document", async () => {
    const { page, pageErrors } = await openEditor(browser);
    // Every load of the frame takes a second, as a long document's does.
    await page.route("**/slow-image.png", async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 1000));
      await route.fulfill({ status: 404, body: "" });
    });
    await loadProject(page, {
      metadata,
      blocks: [
        { id: "img", type: "image", path: "slow-image.png", alt: "Wykres", caption: "", textAlign: "left" },
        ...paragraphs(1),
      ],
    });
    await waitForPreviewFrame(page);
    await recordPreview(page);
    const field = await controlOf(page, 1, "-text");
    await field.click();
    await page.keyboard.press("End");
    // Typing goes on for twice as long as a load takes.
    const typed = " szybko i bez przerwy";
    await page.keyboard.type(typed, { delay: 100 });
    await waitForPreviewFrame(page);

    // The first key loads at once; the keys after it come faster than the
    // frame loads, so the next load waits for the pause and takes the last.
    const { loadedKeystrokes } = await recorded(page);
    assert.deepEqual(loadedKeystrokes, [0, typed.length - 1]);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});

describe("the preview's images", () => {
  let browser;
  before(async () => {
    browser = await launchEditorBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  const picture = Buffer.from(
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAYAAAC56t6BAAAAEklEQVR42mP8z8DwnwEJMCJzADfRA/7m8IcBAAAAAElFTkSuQmCC",
    "base64",
  );

  function imageProject(path) {
    return {
      metadata,
      blocks: [{ id: "img", type: "image", path, alt: "Wykres", caption: "", textAlign: "left" }],
    };
  }

  function frameImageWidth(page) {
    return page.evaluate(
      () => document.getElementById("html-preview-frame").contentDocument.querySelector("img")?.naturalWidth,
    );
  }

  it("asks again for an image whose load failed, and only a few times for one that is missing", async () => {
    const { page, pageErrors } = await openEditor(browser);
    const asked = { dropped: 0, missing: 0 };
    // The first load of this image fails as the engine's dropped loads do; the next ones bring it.
    await page.route("**/dropped.png", (route) =>
      asked.dropped++ === 0 ? route.abort() : route.fulfill({ contentType: "image/png", body: picture }),
    );
    await page.route("**/missing.png", (route) => {
      asked.missing++;
      return route.fulfill({ status: 404, body: "" });
    });

    await loadProject(page, imageProject("dropped.png"));
    await page.waitForFunction(
      () =>
        document.getElementById("html-preview-frame").contentDocument.querySelector("img")?.naturalWidth > 0,
    );
    assert.equal(await frameImageWidth(page), 2);
    assert.equal(asked.dropped, 2);

    await loadProject(page, imageProject("missing.png"));
    await page.waitForFunction(() =>
      document.getElementById("html-preview-frame").srcdoc.includes("missing.png"),
    );
    for (let waited = 0; asked.missing < 4; waited += 50) {
      assert.ok(waited < 10_000, `asked for ${asked.missing} times`);
      await delay(50);
    }
    // Asked for once with the document and three times more, then left broken.
    await delay(1000);
    assert.equal(asked.missing, 4);
    assert.equal(await frameImageWidth(page), 0);
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});

// Three paragraphs of some 20,000 characters each: a long document.
const longProject = {
  metadata,
  blocks: paragraphs(3).map((block) => ({ ...block, text: `${block.text} ${"tekst ".repeat(3400)}` })),
};

// How many of the keys typed at the end of the first paragraph a document of
// longProject holds (-1: it holds other text there).
function keysIn(html, typed) {
  const end = html.indexOf("</p>", html.indexOf(">Akapit 0 "));
  const text = html.slice(html.lastIndexOf("tekst ", end) + "tekst ".length, end);
  return typed.startsWith(text) ? text.length : -1;
}

async function loadedKeys(page, typed) {
  const loads = await page.evaluate(() => window.__previewRecord.loads);
  return loads.map((html) => keysIn(html, typed));
}

// The frame's document holds every key typed, as the source area does.
function waitForKeysInPreview(page, typed) {
  return page.waitForFunction((ending) => {
    const source = document.getElementById("html-preview-source").value;
    return window.__lastLoadedPreview === source && source.includes(ending);
  }, `tekst ${typed}</p>`);
}

function isLoadedInFrame(page, text) {
  return page.evaluate(
    (wanted) =>
      document.getElementById("html-preview-frame").contentDocument.body.textContent.includes(wanted),
    text,
  );
}

describe("the preview of a long document while typing", () => {
  let browser;
  before(async () => {
    // Tall enough for the cards and the whole preview to be in sight at once.
    browser = await launchEditorBrowser({ viewport: { width: 1400, height: 4000 } });
  });
  after(async () => {
    await browser?.close();
  });

  async function typeIntoLongProject(page, typed) {
    await loadProject(page, longProject);
    await waitForKeysInPreview(page, "");
    await recordPreview(page);
    await (await controlOf(page, 0, "-text")).click();
    await page.keyboard.press("Control+End");
    await page.keyboard.type(typed);
  }

  it("loads nothing at a keystroke, then the last keystroke's document once typing pauses", async () => {
    const { page, pageErrors } = await openEditor(browser);
    const typed = "abc";
    await typeIntoLongProject(page, typed);

    assert.deepEqual(await loadedKeys(page, typed), [], "no load while the keys come");
    await waitForKeysInPreview(page, typed);
    assert.deepEqual(await loadedKeys(page, typed), [typed.length]);
    assert.ok(
      (await previewSource(page)).includes(`tekst ${typed}</p>`),
      "the source area shows the last key",
    );
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("follows a burst in order and ends on the last keystroke", async () => {
    const { page, pageErrors } = await openEditor(browser);
    const typed = "Szybkie pisanie bez czekania";
    await typeIntoLongProject(page, typed);
    await waitForKeysInPreview(page, typed);

    const loaded = await loadedKeys(page, typed);
    assert.ok(!loaded.includes(-1), "every loaded document is one that was typed");
    for (let i = 1; i < loaded.length; i += 1) {
      assert.ok(loaded[i] > loaded[i - 1], `no older document after ${loaded}`);
    }
    assert.equal(loaded.at(-1), typed.length);
    assert.ok(await isLoadedInFrame(page, `tekst ${typed}`));
    assert.deepEqual(pageErrors, []);
    await page.close();
  });

  it("shows nothing new while the preview is out of sight, and the latest once it is in view", async () => {
    const { page, pageErrors } = await openEditor(browser);
    await page.setViewportSize({ width: 1400, height: 700 });
    await loadProject(page, longProject);
    await recordPreview(page);
    await page.locator("#document-title").press("End");
    await page.keyboard.type(" xyz");
    // Long past the pause after which a document in sight would have loaded.
    await page.waitForTimeout(1500);

    const during = await recorded(page);
    assert.ok(!during.sources.some((source) => source.includes("Akapit 2")), "the source area waits");
    assert.deepEqual(during.loadedKeystrokes, [], "the frame waits");
    assert.ok(
      !(await isLoadedInFrame(page, "Akapit 2")),
      "the frame still shows the project before the load",
    );

    await page.locator("#html-preview-frame").scrollIntoViewIfNeeded();
    await page.waitForFunction(() => window.__lastLoadedPreview?.includes("<title>Podgląd xyz</title>"));
    assert.ok((await previewSource(page)).includes("<title>Podgląd xyz</title>"));
    assert.ok(await isLoadedInFrame(page, "Akapit 2"));
    assert.deepEqual(pageErrors, []);
    await page.close();
  });
});
