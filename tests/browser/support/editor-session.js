// One Chromium per test file, one fresh editor page per test. The host bridge is
// replaced by a recorder: it keeps every call (a deep copy of its argument, taken
// at the moment of the call) and answers each command from a queue that the test
// fills, so every test decides what the host says.

import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serveDirectory } from "./static-server.js";

export const pageRoot = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "..", "src");

// Debian's own Chromium; nothing is ever downloaded. The closed network of the
// build machines refuses Chromium's background connections, so they are off.
const chromiumArgs = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// Runs in the page before its scripts. Answers: { value }, { error } (a plain
// string, as the host rejects), or { hold: true } to keep the call pending until
// the test settles it through recorder.settleHeld. The recovery copy's commands
// are kept apart (recoveryCalls) and answer null unless the test says otherwise,
// as a host without a copy does. It also notes which document the preview
// frame loaded last (load does not bubble, so it is caught on the way down).
function installPageRecorders() {
  const recoveryCommands = ["store_recovery_copy", "read_recovery_copy", "discard_recovery_copy"];
  document.addEventListener(
    "load",
    (event) => {
      if (event.target.id === "html-preview-frame") {
        window.__lastLoadedPreview = event.target.srcdoc;
      }
    },
    true,
  );
  const recorder = { calls: [], recoveryCalls: [], answers: {}, held: [] };
  recorder.answer = (command, answer) => {
    (recorder.answers[command] ??= []).push(answer);
  };
  recorder.settleHeld = (value) => recorder.held.shift().resolve(value);
  window.__bridgeRecorder = recorder;
  window.__HOST_BRIDGE__ = {
    invoke(command, args) {
      const isRecovery = recoveryCommands.includes(command);
      (isRecovery ? recorder.recoveryCalls : recorder.calls).push({
        command,
        args: JSON.parse(JSON.stringify(args)),
      });
      const answer =
        recorder.answers[command]?.shift() ??
        window.__answersAtStart?.[command]?.shift() ??
        (isRecovery ? { value: null } : undefined);
      if (answer === undefined) {
        return Promise.reject(`no answer scripted for ${command}`);
      }
      if ("error" in answer) {
        return Promise.reject(answer.error);
      }
      if ("hold" in answer) {
        return new Promise((resolve) => recorder.held.push({ resolve }));
      }
      return Promise.resolve(answer.value);
    },
  };
}

export async function launchEditorBrowser({ viewport } = {}) {
  const server = await serveDirectory(pageRoot);
  const userDataDir = await mkdtemp(join(tmpdir(), "orvelle-chromium-"));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: chromiumArgs,
    viewport: viewport ?? { width: 1400, height: 950 },
  });
  await context.addInitScript(installPageRecorders);
  return {
    context,
    baseUrl: server.baseUrl,
    async close() {
      await context.close();
      await server.close();
      await rm(userDataDir, { recursive: true, force: true });
    },
  };
}

// A page whose controller has started: the cards are drawn and the frame has
// loaded the first document. Page errors are collected for the test to check.
// `answersAtStart` ({ command: [answer, ...] }) answers the calls that the
// page makes while it starts, before a test could script them.
export async function openEditor(browser, { answersAtStart } = {}) {
  const page = await browser.context.newPage();
  if (answersAtStart) {
    await page.addInitScript((answers) => (window.__answersAtStart = answers), answersAtStart);
  }
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  await page.goto(`${browser.baseUrl}index.html`);
  await page.locator("#blocks-list > li").first().waitFor();
  await waitForPreviewFrame(page);
  return { page, pageErrors };
}

export function answerNext(page, command, answer) {
  return page.evaluate(([name, value]) => window.__bridgeRecorder.answer(name, value), [command, answer]);
}

export function bridgeCalls(page) {
  return page.evaluate(() => window.__bridgeRecorder.calls);
}

export function recoveryCalls(page) {
  return page.evaluate(() => window.__bridgeRecorder.recoveryCalls);
}

export function previewSource(page) {
  return page.locator("#html-preview-source").inputValue();
}

export function statusLine(page) {
  return page.evaluate(() => {
    const status = document.getElementById("status-message");
    return { text: status.textContent, background: status.style.background, color: status.style.color };
  });
}

export function liveRegionText(page) {
  return page.locator("#blocks-live-region").textContent();
}

export function cardTitles(page) {
  return page.locator("#blocks-list .block-title").allTextContents();
}

// The id of the form control of the block card at a 0-based position.
export async function controlIdOf(page, position, suffix) {
  const blockId = await page.locator("#blocks-list > li").nth(position).getAttribute("data-block-id");
  return `block-${blockId}${suffix}`;
}

// getElementById works for any block id; a CSS selector would need escaping.
export function controlOf(page, position, suffix) {
  return controlIdOf(page, position, suffix).then((id) => page.locator(`[id="${id}"]`));
}

export const blockTypes = [
  "heading",
  "paragraph",
  "bulleted-list",
  "numbered-list",
  "image",
  "link",
  "footnote",
  "table",
];

// From a new project (heading, paragraph) to one block of every type, in the
// order of blockTypes.
export async function addOneBlockOfEveryOtherType(page) {
  for (const type of blockTypes.slice(2)) {
    await page.click(`[data-add-block="${type}"]`);
  }
}

// `count` paragraph blocks, "Akapit 0" onwards, with ids p0 onwards.
export function paragraphs(count) {
  return Array.from({ length: count }, (_, i) => ({
    id: `p${i}`,
    type: "paragraph",
    text: `Akapit ${i}`,
    textAlign: "left",
    fontSizePt: 11,
  }));
}

// Replaces the open project through the load button, as a user would.
export async function loadProject(page, project) {
  await answerNext(page, "load_project_dialog", { value: project });
  await page.click("#load-project-button");
  await page.waitForFunction(() =>
    document.getElementById("status-message").textContent.startsWith("Projekt"),
  );
}

// Waits until the preview frame has loaded the document now in the source area.
export function waitForPreviewFrame(page) {
  return page.waitForFunction(
    () => window.__lastLoadedPreview === document.getElementById("html-preview-source").value,
  );
}

// Marks every card so that a test can tell whether the list was rebuilt.
export function markCards(page) {
  return page.evaluate(() => {
    for (const card of document.querySelectorAll("#blocks-list > li")) {
      card.dataset.testMark = "kept";
    }
  });
}

export function cardsStillMarked(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll("#blocks-list > li")].every((card) => card.dataset.testMark === "kept"),
  );
}

// Where the focus is, in words a test can state: "card 1 title", "card 0 -text"
// (a card's control by its id suffix), "card 2 move-up", 'card 2 "Dodaj wiersz"'
// (a card's other button by its text), "add heading" or "#id".
export function focusedPlace(page) {
  return page.evaluate(() => {
    const active = document.activeElement;
    const card = active.closest("#blocks-list > li");
    const position = card ? [...card.parentElement.children].indexOf(card) : -1;
    if (active.classList.contains("block-title")) return `card ${position} title`;
    if (active.dataset.action) return `card ${position} ${active.dataset.action}`;
    if (card && active.id === "") return `card ${position} "${active.textContent}"`;
    if (card) return `card ${position} ${active.id.slice(`block-${card.dataset.blockId}`.length)}`;
    if (active.dataset.addBlock) return `add ${active.dataset.addBlock}`;
    return `#${active.id}`;
  });
}

// Whether the focused element, its label and the title of its card (or the
// heading of its panel) each lie inside the window, a pixel of rounding
// allowed, and clear of the work bar that stays over the top of the page.
// An element that does not exist is null.
export function focusedFieldInContext(page) {
  return page.evaluate(() => {
    const workBar = document.getElementById("work-bar");
    const bar = workBar.getBoundingClientRect();
    const inView = (element) => {
      if (!element) return null;
      const { top, bottom } = element.getBoundingClientRect();
      const clearOfBar = workBar.contains(element) || top >= bar.bottom - 1 || bottom <= bar.top + 1;
      return top >= -1 && bottom <= window.innerHeight + 1 && clearOfBar;
    };
    const field = document.activeElement;
    const holder = field.closest("#blocks-list > li") ?? field.closest("section.panel");
    const title = holder?.querySelector(".block-title, h2");
    return { field: inView(field), label: inView(field.labels?.[0]), title: inView(title) };
  });
}

export async function focusInView(page) {
  return (await focusedFieldInContext(page)).field;
}
