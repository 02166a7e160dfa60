// The recovery copy in the real app: work typed before a kill -9 or before the
// window is closed is offered at the next start, and a damaged copy is set
// aside and reported once. Each test has a state directory of its own.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { buildDir, openEditor, scratchDir } from "./support/editor-window.js";
import { killProcessTree } from "./support/process-tree.js";
import { findWindow, xdotool } from "./support/x-windows.js";

const offerPattern = /^Znaleziono niezapisany projekt z \d{2}\.\d{2}\.\d{4} \d{2}:\d{2}\.$/;

function stateEnv() {
  const home = scratchDir("orvelle-state-");
  return { env: { XDG_STATE_HOME: home }, dir: join(home, "orvelle") };
}

async function waitForCopy(dir, text, attempts = 100) {
  const file = join(dir, "recovery.json");
  for (let attempt = 0; attempt < attempts; attempt++) {
    if (existsSync(file) && readFileSync(file, "utf8").includes(text)) return;
    await delay(100);
  }
  throw new Error(`no recovery copy holding ${text}`);
}

async function typeIntoWindow(pid, keysBefore, text) {
  const window = await findWindow("^Orvelle$", { pid });
  xdotool("windowfocus", "--sync", window.id);
  await delay(300);
  if (keysBefore.length > 0) xdotool("key", ...keysBefore);
  xdotool("type", "--delay", "30", text);
  return window;
}

async function restoreOffered(env) {
  const editor = await openEditor({ env });
  try {
    await editor.waitFor(`return !document.getElementById('recovery-notice').hidden;`);
    const offer = await editor.run(`return document.getElementById('recovery-notice-text').textContent;`);
    assert.match(offer, offerPattern);
    return await editor.run(`
      document.getElementById('restore-recovery-button').click();
      return {
        title: document.getElementById('document-title').value,
        status: document.getElementById('status-message').textContent,
        unsaved: document.getElementById('unsaved-mark').textContent,
      };`);
  } finally {
    await editor.close();
  }
}

test("typing before a kill -9 of the whole app is offered at the next start and restored", async () => {
  const { env, dir } = stateEnv();
  const editor = await openEditor({ env });
  let killed = [];
  try {
    await editor.run(`document.getElementById('document-title').focus(); return true;`);
    const window = await editor.window();
    const pid = Number(xdotool("getwindowpid", window.id).trim());
    await typeIntoWindow(pid, [], "Przed awaria");
    await waitForCopy(dir, "Przed awaria");
    killed = killProcessTree(pid);
  } finally {
    await editor.close();
  }
  assert.ok(killed.length >= 2, `killed ${killed.length} processes`);
  assert.deepEqual(await restoreOffered(env), {
    title: "Przed awaria",
    status: "Przywrócono niezapisany projekt.",
    unsaved: "Niezapisane zmiany",
  });
});

test("the offer of a copy takes the focus at start, Return restores it, and the bar stays on top as keys go down the page", async () => {
  const { env, dir } = stateEnv();
  const first = await openEditor({ env });
  try {
    const window = await first.window();
    xdotool("windowfocus", "--sync", window.id);
    await first.tabTo("#document-title");
    xdotool("type", "--delay", "30", "Protokol");
    await waitForCopy(dir, "Protokol");
    execFileSync(join(buildDir, "orvelle-close-window"), [window.id]);
  } finally {
    await first.close();
  }

  const editor = await openEditor({ env });
  try {
    await editor.waitFor(`return document.activeElement?.id === 'restore-recovery-button';`);
    const window = await editor.window();
    xdotool("windowfocus", "--sync", window.id);
    xdotool("key", "Return");
    await editor.waitFor(
      `return document.getElementById('status-message').textContent !== 'Aplikacja gotowa do pracy.';`,
    );
    const restored = await editor.run(`return {
      status: document.getElementById('status-message').textContent,
      shown: document.getElementById('status-mirror').dataset.status,
      title: document.getElementById('document-title').value,
      focus: document.activeElement.id,
      offer: document.getElementById('recovery-notice').hidden ? 'gone' : 'shown',
    };`);
    assert.deepEqual(restored, {
      status: "Przywrócono niezapisany projekt.",
      shown: "Przywrócono niezapisany projekt.",
      title: "Protokol",
      focus: "document-title",
      offer: "gone",
    });

    await editor.tabTo("#export-pdf-button");
    const far = await editor.run(`
      const reachable = (element) => {
        const { left, top, width, height } = element.getBoundingClientRect();
        return document.elementFromPoint(left + width / 2, top + height / 2) === element;
      };
      return {
        scrolled: scrollY > 0,
        barTop: document.getElementById('work-bar').getBoundingClientRect().top,
        undo: reachable(document.getElementById('undo-button')),
        focused: reachable(document.activeElement),
        shown: document.getElementById('status-mirror').dataset.status,
      };`);
    assert.deepEqual(far, {
      scrolled: true,
      barTop: 0,
      undo: true,
      focused: true,
      shown: "Przywrócono niezapisany projekt.",
    });
  } finally {
    await editor.close();
  }
});

test("closing the window with unsaved work ends the app at once and offers the work at the next start", async (t) => {
  const { env, dir } = stateEnv();
  const app = spawn(join(buildDir, "orvelle"), [], {
    env: { ...process.env, ...env },
    signal: t.signal,
    stdio: "ignore",
  });
  app.on("error", () => {});
  const ended = once(app, "exit").then(([code]) => code);
  // Keys sent before the page has started are lost. The page asks for a copy
  // as it starts, and the host sets a damaged one aside: that shows when.
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, "recovery.json"), "{");
  for (let wait = 0; existsSync(join(dir, "recovery.json")); wait++) {
    assert.ok(wait < 600, "the page never started");
    await delay(100);
  }
  // Tab passes the skip link, then lands in the title field.
  const window = await typeIntoWindow(app.pid, ["Tab", "Tab"], "Zamkniete");
  // The keys have reached the page once its copy holds them; on a loaded
  // machine the page may take a second for each.
  await waitForCopy(dir, "Zamkniete", 900);
  const closedAt = Date.now();
  execFileSync(join(buildDir, "orvelle-close-window"), [window.id]);
  const code = await Promise.race([ended, delay(10_000).then(() => "still running")]);
  assert.equal(code, 0);
  assert.ok(Date.now() - closedAt < 3_000, `ended ${Date.now() - closedAt} ms after the close`);
  const restored = await restoreOffered(env);
  assert.equal(restored.title, "Zamkniete");
});

test("closing the window stores the change made just before, which the page's timer has not", async () => {
  const { env, dir } = stateEnv();
  const editor = await openEditor({ env });
  try {
    const window = await editor.window();
    // The page's own timer waits a quarter second; the close comes sooner.
    await editor.run(`
      const title = document.getElementById('document-title');
      title.value = 'Ostatnie zdanie';
      title.dispatchEvent(new InputEvent('input', { bubbles: true }));
      return true;`);
    execFileSync(join(buildDir, "orvelle-close-window"), [window.id]);
    await waitForCopy(dir, "Ostatnie zdanie", 50);
  } finally {
    await editor.close();
  }
});

test("a damaged copy is set aside, reported once, and never offered", async () => {
  const { env, dir } = stateEnv();
  mkdirSync(dir, { recursive: true });
  const damaged = '{"metadata": {"title": "urwany';
  writeFileSync(join(dir, "recovery.json"), damaged);

  const first = await openEditor({ env });
  try {
    await first.waitFor(`return !document.getElementById('recovery-notice').hidden;`);
    const reported = await first.run(`return {
      text: document.getElementById('recovery-notice-text').textContent,
      choice: !document.getElementById('recovery-choice').hidden,
    };`);
    const [aside] = readdirSync(dir);
    assert.match(aside, /^recovery-damaged-\d+\.json$/);
    assert.deepEqual(reported, {
      text: `Kopia odzyskiwania była uszkodzona i została odłożona jako ${join(dir, aside)}.`,
      choice: false,
    });
    assert.equal(readFileSync(join(dir, aside), "utf8"), damaged);
  } finally {
    await first.close();
  }

  const second = await openEditor({ env });
  try {
    // The start has asked the host by the time the preview is drawn; give the answer a moment.
    await delay(1_000);
    assert.equal(await second.run(`return document.getElementById('recovery-notice').hidden;`), true);
  } finally {
    await second.close();
  }
});
