// Opens the editor in the real window (the tests' build of the app under
// WebKitWebDriver) and gives the tests the page, the dialog answers and a
// scratch directory.
import { existsSync, mkdtempSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { killProcessTree, processIds } from "./process-tree.js";
import { startSession } from "./webdriver.js";
import { findWindow, xdotool } from "./x-windows.js";

export const buildDir = process.env.ORVELLE_BUILD_DIR ?? "build";
export const repoDir = new URL("../../..", import.meta.url).pathname;

export function scratchDir(prefix = "orvelle-window-") {
  return mkdtempSync(join(tmpdir(), prefix));
}

// The app's processes among all those on the machine: those whose
// environment names `dialogDir`, which only this editor's app was given (its
// web processes inherit it too, but run another program).
function appProcessesOf(dialogDir) {
  const wanted = `ORVELLE_TEST_DIALOG_DIR=${dialogDir}`;
  return processIds().filter((id) => {
    try {
      if (!readlinkSync(`/proc/${id}/exe`).endsWith("/orvelle-window-test")) return false;
      return readFileSync(`/proc/${id}/environ`, "latin1").split("\0").includes(wanted);
    } catch {
      // Another user's process, or one that has ended.
      return false;
    }
  });
}

function appProcessOf(dialogDir) {
  const [id] = appProcessesOf(dialogDir);
  if (id === undefined) throw new Error(`no app process for ${dialogDir}`);
  return id;
}

// The end of the session closes the app. An app that outlives it (its driver
// ended before closing it) is ended here: its window would stay on the screen
// and take the focus from the next test's window.
async function endAppLeftBehind(dialogDir) {
  for (let attempt = 0; attempt < 50; attempt++) {
    if (appProcessesOf(dialogDir).length === 0) return;
    await delay(100);
  }
  for (const id of appProcessesOf(dialogDir)) killProcessTree(id);
}

// `env` is added to the app's environment (PATH for a stand-in prince). The
// app keeps its state (the recovery copy) in a directory of its own unless
// `env` names one: a copy that another run left would otherwise be offered.
export async function openEditor({ env = {} } = {}) {
  const dialogDir = scratchDir("orvelle-dialogs-");
  const session = await startSession(join(buildDir, "orvelle-window-test"), {
    XDG_STATE_HOME: scratchDir("orvelle-state-"),
    ...env,
    ORVELLE_TEST_DIALOG_DIR: dialogDir,
  });
  const editor = {
    session,
    dialogDir,
    // Runs `body` in the page as an async function and returns what it returns.
    run: (body, ...args) =>
      session.executeAsync(
        `const done = arguments[arguments.length - 1];
         (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1))
           .then(done, (error) => done({ pageError: String(error) }));`,
        args,
      ),
    async waitFor(body, ...args) {
      for (let attempt = 0; attempt < 150; attempt++) {
        const value = await editor.run(body, ...args);
        if (value) return value;
        await delay(100);
      }
      throw new Error(`timed out waiting for: ${body}`);
    },
    // The next dialog answers with `typed` (nothing: cancel); `replace`
    // confirms replacing a file that only the completed name hits.
    answerDialog(typed, { replace = false } = {}) {
      writeFileSync(join(dialogDir, "answer"), `${typed ?? ""}\n${replace ? "replace" : "keep"}\n`);
    },
    dialogRequests() {
      const log = join(dialogDir, "requests.log");
      return existsSync(log) ? readFileSync(log, "utf8").replace(/\n$/, "").split("\n") : [];
    },
    // What the test build of the app noted: "navigation\turi" for each
    // navigation let through, "exit\tstatus" as it ended (test_shell.cpp).
    shellLog() {
      const log = join(dialogDir, "shell.log");
      return existsSync(log) ? readFileSync(log, "utf8").replace(/\n$/, "").split("\n") : [];
    },
    // Clicks a button and waits for the operation to report in the status line.
    async clickForStatus(selector) {
      return editor.run(
        `const status = document.getElementById('status-message');
         status.textContent = '';
         document.querySelector(args[0]).click();
         for (let i = 0; i < 300 && status.textContent === ''; i++) {
           await new Promise((resolve) => setTimeout(resolve, 50));
         }
         return status.textContent;`,
        selector,
      );
    },
    // Presses Tab in the focused window until the focus is on an element that
    // matches `selector`; fails after `limit` presses.
    async tabTo(selector, limit = 60) {
      for (let pressed = 0; pressed < limit; pressed++) {
        await editor.run(`window.__focusBeforeTab = document.activeElement; return true;`);
        xdotool("key", "Tab");
        // Each press is let arrive before the next, or one could pass the element.
        await editor.waitFor(`return document.activeElement !== window.__focusBeforeTab;`);
        if (await editor.run(`return document.activeElement.matches(args[0]);`, selector)) return;
      }
      throw new Error(`Tab never reached ${selector}`);
    },
    // The process of this editor's app.
    appProcess: () => appProcessOf(dialogDir),
    // This editor's window, never another app's that a test before left closing.
    window: () => findWindow("^Orvelle$", { pid: appProcessOf(dialogDir) }),
    // The screen position of the middle of the element, scrolled into view,
    // for xdotool's pointer. The view fills the undecorated window.
    async screenPoint(selector) {
      const window = await editor.window();
      const { view, middle } = await editor.run(
        `const element = document.querySelector(args[0]);
         element.scrollIntoView({ block: 'nearest' });
         const box = element.getBoundingClientRect();
         return { view: [innerWidth, innerHeight], middle: [box.left + box.width / 2, box.top + box.height / 2] };`,
        selector,
      );
      if (view[0] !== window.width || view[1] !== window.height) {
        throw new Error(`the view (${view}) does not fill the window (${window.width}x${window.height})`);
      }
      return [Math.round(window.x + middle[0]), Math.round(window.y + middle[1])];
    },
    async close() {
      await session.close();
      await endAppLeftBehind(dialogDir);
    },
  };
  // The page has started once its read of a recovery copy has settled.
  await editor.waitFor(`return document.documentElement.dataset.recoveryRead === 'settled';`);
  return editor;
}
