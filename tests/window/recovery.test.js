// The recovery copy in the real app: work typed before a kill -9 or before the
// window is closed is offered at the next start, a damaged copy is set aside
// and reported once, and a window leaves the copy of another that still runs
// alone. Each test has a state directory of its own.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  statSync,
  utimesSync,
  writeFileSync,
} from "node:fs";
import { basename, join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { buildDir, openEditor, scratchDir } from "./support/editor-window.js";
import { killProcessTree } from "./support/process-tree.js";
import { leftCopyPath, recoveryCopies } from "./support/recovery-copies.js";
import { xdotool } from "./support/x-windows.js";

const offerPattern = /^Znaleziono niezapisany projekt z \d{2}\.\d{2}\.\d{4} \d{2}:\d{2}\.$/;

function stateEnv() {
  const home = scratchDir("orvelle-state-");
  return { env: { XDG_STATE_HOME: home }, dir: join(home, "orvelle") };
}

async function waitForCopy(dir, text, attempts = 100) {
  for (let attempt = 0; attempt < attempts; attempt++) {
    const copies = recoveryCopies(dir);
    const holding = copies.find((copy) => readFileSync(copy, "utf8").includes(text));
    if (holding) return holding;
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
  writeFileSync(leftCopyPath(dir), damaged);

  const first = await openEditor({ env });
  try {
    await first.waitFor(`return !document.getElementById('recovery-notice').hidden;`);
    const reported = await first.run(`return {
      text: document.getElementById('recovery-notice-text').textContent,
      choice: !document.getElementById('recovery-choice').hidden,
    };`);
    const [aside] = readdirSync(dir).filter((name) => name.startsWith("recovery-damaged-"));
    assert.match(aside, /^recovery-damaged-\d+\.json$/);
    assert.deepEqual(recoveryCopies(dir), []);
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

async function setTitle(editor, title) {
  await editor.run(
    `const field = document.getElementById('document-title');
     field.value = args[0];
     field.dispatchEvent(new InputEvent('input', { bubbles: true }));
     return true;`,
    title,
  );
}

test("a second window neither offers nor removes the copy of a window that still runs", async () => {
  const { env, dir } = stateEnv();
  const first = await openEditor({ env });
  let second;
  try {
    await setTitle(first, "Pierwsze okno");
    const firstCopy = await waitForCopy(dir, "Pierwsze okno");
    // An older copy, damaged, that the second window sets aside as it starts:
    // its report shows that the start's look for copies is over.
    writeFileSync(leftCopyPath(dir), "{");
    const anHourAgo = new Date(Date.now() - 3_600_000);
    utimesSync(leftCopyPath(dir), anHourAgo, anHourAgo);

    second = await openEditor({ env });
    const notice = await second.waitFor(`
      const notice = document.getElementById('recovery-notice');
      return !notice.hidden && document.getElementById('recovery-notice-text').textContent;`);
    assert.match(notice, /^Kopia odzyskiwania była uszkodzona/);
    await setTitle(second, "Drugie okno");
    const secondCopy = await waitForCopy(dir, "Drugie okno");
    assert.notEqual(secondCopy, firstCopy);
    // Over unsaved work the first new project keeps the copy, the second removes it.
    await second.clickForStatus("#new-project-button");
    await second.clickForStatus("#new-project-button");
    for (let attempt = 0; existsSync(secondCopy); attempt++) {
      assert.ok(attempt < 100, "the second window's copy stays");
      await delay(100);
    }
    assert.deepEqual(recoveryCopies(dir), [firstCopy]);
    assert.match(readFileSync(firstCopy, "utf8"), /Pierwsze okno/);

    const window = await first.window();
    killProcessTree(Number(xdotool("getwindowpid", window.id).trim()));
  } finally {
    await first.close();
    await second?.close();
  }
  const restored = await restoreOffered(env);
  assert.equal(restored.title, "Pierwsze okno");
});

test("with the state home a file, saves and loads report no failure of the copy", async () => {
  const home = scratchDir("orvelle-state-");
  const notAFolder = join(home, "plik");
  writeFileSync(notAFolder, "not a folder");
  const editor = await openEditor({ env: { XDG_STATE_HOME: notAFolder } });
  try {
    // The host answers in order: once it has answered one more call, the
    // page has its answer to the discard that the operation asked for.
    const recoveryNotice = () =>
      editor.run(`await window.__HOST_BRIDGE__.invoke('read_recovery_copy', {});
        const notice = document.getElementById('recovery-notice');
        return notice.hidden ? null : document.getElementById('recovery-notice-text').textContent;`);
    editor.answerDialog(join(home, "projekt.json"));
    assert.match(await editor.clickForStatus("#save-project-button"), /^Projekt zapisano do /);
    assert.equal(await recoveryNotice(), null);
    editor.answerDialog(join(home, "projekt.json"));
    assert.match(await editor.clickForStatus("#load-project-button"), /^Projekt został wczytany\./);
    assert.equal(await recoveryNotice(), null);
  } finally {
    await editor.close();
  }
});

// The notice once the page has had the host's answer to its look for copies
// at start: the host answers in order, so one more call answered means the
// page's own was.
function noticeAfterStart(editor) {
  return editor.run(`await window.__HOST_BRIDGE__.invoke('read_recovery_copy', {});
    const notice = document.getElementById('recovery-notice');
    return notice.hidden ? null : document.getElementById('recovery-notice-text').textContent;`);
}

function titleIn(copy) {
  return JSON.parse(readFileSync(copy, "utf8")).metadata.title;
}

// The copies in the folder, newest first, with their times and titles, for a
// failure to say what the windows left.
function copiesIn(dir) {
  const described = [];
  for (const copy of recoveryCopies(dir)) {
    try {
      described.push({ savedAt: statSync(copy).mtimeMs, line: `${basename(copy)} ${titleIn(copy)}` });
    } catch (error) {
      described.push({ savedAt: 0, line: `${basename(copy)} ${error.message}` });
    }
  }
  described.sort((a, b) => b.savedAt - a.savedAt);
  const lines = described.map(({ savedAt, line }) => `${new Date(savedAt).toISOString()} ${line}`);
  return `copies, newest first:\n${lines.join("\n")}`;
}

function appPid(window) {
  return Number(xdotool("getwindowpid", window.id).trim());
}

test("typing undone to the last change before a kill -9 leaves nothing to offer", async () => {
  const { env, dir } = stateEnv();
  const editor = await openEditor({ env });
  try {
    await setTitle(editor, "Cofniete");
    await waitForCopy(dir, "Cofniete");
    await editor.run(`const undo = document.getElementById('undo-button');
      while (!undo.disabled) undo.click();
      return document.getElementById('document-title').value;`);
    for (let attempt = 0; recoveryCopies(dir).length > 0; attempt++) {
      assert.ok(attempt < 100, "the copy of the undone text stays");
      await delay(100);
    }
    killProcessTree(appPid(await editor.window()));
  } finally {
    await editor.close();
  }
  const next = await openEditor({ env });
  try {
    assert.equal(await noticeAfterStart(next), null);
  } finally {
    await next.close();
  }
});

test("copies of several killed windows are offered newest first, one after another", async () => {
  const { env, dir } = stateEnv();
  const titles = ["Okno pierwsze", "Okno drugie", "Okno trzecie"];
  const killed = [];
  for (const title of titles) killed.push(await openEditor({ env }));
  try {
    // One after another, so that each copy is newer than the one before.
    for (const [index, title] of titles.entries()) {
      await setTitle(killed[index], title);
      await waitForCopy(dir, title);
    }
    for (const editor of killed) killProcessTree(appPid(await editor.window()));
  } finally {
    for (const editor of killed) await editor.close();
  }
  assert.equal(recoveryCopies(dir).length, 3, copiesIn(dir));

  const offeredTitle = (editor) =>
    editor.run(`document.getElementById('restore-recovery-button').click();
      return document.getElementById('document-title').value;`);
  const offerShown = (editor) =>
    editor.waitFor(`const notice = document.getElementById('recovery-notice');
      const text = document.getElementById('recovery-notice-text').textContent;
      return !notice.hidden && !document.getElementById('recovery-choice').hidden && text;`);

  // The newest is offered first; the others wait for a window of their own.
  const fourth = await openEditor({ env });
  let fifth;
  try {
    assert.match(await offerShown(fourth), offerPattern);
    assert.equal(await offeredTitle(fourth), "Okno trzecie", copiesIn(dir));
    assert.equal(
      await fourth.run(`return document.getElementById('recovery-notice-text').textContent;`),
      "Czekają jeszcze 2 niezapisane projekty. Zostaną zaproponowane w nowym oknie programu.",
    );

    // A window started beside it offers the next; turned down, the last.
    fifth = await openEditor({ env });
    assert.match(await offerShown(fifth), offerPattern);
    await fifth.run(`document.getElementById('discard-recovery-button').click(); return true;`);
    assert.match(await offerShown(fifth), offerPattern);
    assert.equal(await offeredTitle(fifth), "Okno pierwsze", copiesIn(dir));
    assert.equal(
      await fifth.run(`const notice = document.getElementById('recovery-notice');
        return notice.hidden ? null : document.getElementById('recovery-notice-text').textContent;`),
      null,
    );
    // The copy turned down is gone; the two restored are their windows' own.
    const kept = recoveryCopies(dir).map(titleIn);
    assert.deepEqual(kept.sort(), ["Okno pierwsze", "Okno trzecie"], copiesIn(dir));
  } finally {
    await fourth.close();
    await fifth?.close();
  }
});
