// The recovery copy in the real app: work typed before a kill -9 or before the
// window is closed is offered at the next start, and a damaged copy is set
// aside and reported once. Each test has a state directory of its own.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { buildDir, openEditor, scratchDir } from "./support/editor-window.js";
import { killProcessTree } from "./support/process-tree.js";
import { xdotool } from "./support/x-windows.js";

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

// Types into the editor's window once its page has the keyboard.
async function typeIntoWindow(editor, keysBefore, text) {
  const window = await editor.window();
  xdotool("windowfocus", "--sync", window.id);
  await editor.waitFor(`return document.hasFocus();`);
  if (keysBefore.length > 0) xdotool("key", ...keysBefore);
  xdotool("type", "--delay", "30", text);
  return window;
}

// The status the test build of the app ended with, from its log.
async function exitStatusOf(editor) {
  for (let attempt = 0; attempt < 300; attempt++) {
    const exit = editor.shellLog().find((line) => line.startsWith("exit\t"));
    if (exit) return exit.slice("exit\t".length);
    await delay(100);
  }
  throw new Error("the app did not end");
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
    const window = await typeIntoWindow(editor, [], "Przed awaria");
    const pid = Number(xdotool("getwindowpid", window.id).trim());
    await waitForCopy(dir, "Przed awaria");
    killed = killProcessTree(pid);
  } finally {
    await editor.close();
  }
  assert.ok(killed.length >= 2, `killed ${killed.length} processes`);
  assert.deepEqual(await restoreOffered(env), {
    title: "Przed awaria",
    status: "Projekt został wczytany.",
    unsaved: "Niezapisane zmiany",
  });
});

test("closing the window with unsaved work ends the app at once and offers the work at the next start", async () => {
  const { env, dir } = stateEnv();
  // Keys sent before the page has started are lost: openEditor returns once
  // the page has started.
  const editor = await openEditor({ env });
  try {
    // Tab passes the skip link, then lands in the title field.
    const window = await typeIntoWindow(editor, ["Tab", "Tab"], "Zamkniete");
    // The keys have reached the page once its copy holds them; on a loaded
    // machine the page may take a second for each.
    await waitForCopy(dir, "Zamkniete", 900);
    execFileSync(join(buildDir, "orvelle-close-window"), [window.id]);
    // Nothing but the close is sent: the app ends on its own, asking nothing.
    assert.equal(await exitStatusOf(editor), "0");
  } finally {
    await editor.close();
  }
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
    // openEditor returns once the page's read of a copy has settled.
    assert.equal(await second.run(`return document.getElementById('recovery-notice').hidden;`), true);
  } finally {
    await second.close();
  }
});
