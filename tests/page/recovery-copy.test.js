import { test } from "node:test";
import assert from "node:assert/strict";

import {
  createRecoveryCopy,
  formatLocalDateTime,
  recoveryFirstWaitMs,
  recoveryIntervalMs,
} from "../../src/js/recovery-copy.js";

// The notice's elements hold only what the copy sets on them.
function noticeElements() {
  return { box: { hidden: true, dataset: {} }, text: { textContent: "" }, choice: { hidden: true } };
}

// A recovery copy over a host that notes its calls; `answers` gives the
// result (or the thrown failure) of each call by name.
function recoveryWith({ answers = {}, unsaved = true } = {}) {
  const calls = [];
  const state = { unsaved, project: { blocks: ["a"] } };
  const hostCall =
    (name) =>
    async (...args) => {
      calls.push(name === "store" ? [name, structuredClone(args[0])] : [name]);
      const answer = answers[name];
      if (answer instanceof Error) throw answer;
      return answer;
    };
  const notice = noticeElements();
  const copy = createRecoveryCopy({
    host: { store: hostCall("store"), read: hostCall("read"), discard: hostCall("discard") },
    notice,
    currentProject: () => state.project,
    hasUnsavedChanges: () => state.unsaved,
    describeFailure: String,
  });
  return { copy, calls, notice, state };
}

const settled = () => new Promise((resolve) => setImmediate(resolve));

test("a copy is written a moment after the first change, then at most once per interval", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout", "Date"], now: 10_000 });
  const { copy, calls, state } = recoveryWith();
  copy.schedule();
  t.mock.timers.tick(recoveryFirstWaitMs - 1);
  await settled();
  assert.deepEqual(calls, []);
  t.mock.timers.tick(1);
  await settled();
  assert.deepEqual(calls, [["store", { blocks: ["a"] }]]);

  state.project = { blocks: ["b"] };
  copy.schedule();
  copy.schedule();
  t.mock.timers.tick(recoveryIntervalMs - 1);
  await settled();
  assert.equal(calls.length, 1, "the second copy waits for the interval since the first");
  t.mock.timers.tick(1);
  await settled();
  assert.deepEqual(calls.at(-1), ["store", { blocks: ["b"] }]);

  state.unsaved = false;
  copy.schedule();
  t.mock.timers.tick(10 * recoveryIntervalMs);
  await settled();
  assert.equal(calls.length, 2, "no copy of saved work");
  copy.drop();
  await settled();
  assert.deepEqual(calls.at(-1), ["discard"]);
});

test("a dropped copy cancels the one that was due", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout", "Date"] });
  const { copy, calls } = recoveryWith();
  copy.schedule();
  copy.drop();
  t.mock.timers.tick(10 * recoveryIntervalMs);
  await settled();
  assert.deepEqual(calls, [["discard"]]);
});

test("an offered copy is never overwritten until the user answers", async (t) => {
  t.mock.timers.enable({ apis: ["setTimeout", "Date"] });
  const found = { state: "found", savedAt: new Date(2024, 0, 5, 7, 3).getTime(), project: { blocks: [] } };
  const { copy, calls, notice } = recoveryWith({ answers: { read: found } });
  await copy.offer();
  assert.deepEqual(
    [notice.text.textContent, notice.box.hidden, notice.choice.hidden],
    ["Znaleziono niezapisany projekt z 05.01.2024 07:03.", false, false],
  );
  copy.schedule();
  copy.drop();
  t.mock.timers.tick(10 * recoveryIntervalMs);
  await settled();
  const closing = { detail: {} };
  copy.answerWindowClosing(closing);
  assert.deepEqual([calls, closing.detail], [[["read"]], {}]);

  assert.equal(copy.discardOffer(), true);
  assert.equal(copy.discardOffer(), false, "the offer is gone");
  assert.equal(notice.box.hidden, true);
  t.mock.timers.tick(recoveryFirstWaitMs);
  await settled();
  assert.deepEqual(
    calls.map(([name]) => name),
    ["read", "discard", "store"],
    "work done meanwhile gets its own copy",
  );
  copy.answerWindowClosing(closing);
  assert.deepEqual(JSON.parse(closing.detail.recoveryCopy), { project: { blocks: ["a"] } });
});

test("taking the offer gives the copy once and leaves it on disk", async () => {
  const found = { state: "found", savedAt: 0, project: { blocks: ["z"] } };
  const { copy, calls } = recoveryWith({ answers: { read: found } });
  assert.equal(copy.takeOffer(), null);
  await copy.offer();
  assert.equal(copy.takeOffer(), found);
  assert.equal(copy.takeOffer(), null);
  assert.deepEqual(calls, [["read"]]);
});

test("failures and a damaged copy are told in the notice, and a later success clears a failure", async (t) => {
  const damaged = recoveryWith({ answers: { read: { state: "damaged", movedTo: "/x/kopia.damaged" } } });
  await damaged.copy.offer();
  assert.deepEqual(
    [damaged.notice.text.textContent, damaged.notice.choice.hidden, damaged.notice.box.dataset.failure],
    ["Kopia odzyskiwania była uszkodzona i została odłożona jako /x/kopia.damaged.", true, "false"],
  );

  const failing = recoveryWith({ answers: { read: new Error("brak dostępu") } });
  await failing.copy.offer();
  assert.equal(
    failing.notice.text.textContent,
    "Nie udało się odczytać kopii odzyskiwania: Error: brak dostępu",
  );

  const none = recoveryWith({ answers: { read: { state: "none" } } });
  await none.copy.offer();
  assert.equal(none.notice.box.hidden, true);

  t.mock.timers.enable({ apis: ["setTimeout", "Date"] });
  const { copy, notice } = recoveryWith({ answers: { discard: new Error("dysk pełny") } });
  copy.drop();
  await settled();
  assert.deepEqual(
    [notice.text.textContent, notice.box.hidden, notice.box.dataset.failure],
    ["Nie udało się usunąć kopii odzyskiwania: Error: dysk pełny", false, "true"],
  );
  copy.schedule();
  t.mock.timers.tick(recoveryFirstWaitMs);
  await settled();
  assert.deepEqual([notice.box.hidden, notice.box.dataset.failure], [true, "false"]);
});

test("the time of a found copy is shown as local day and minute", () => {
  assert.equal(formatLocalDateTime(new Date(2025, 11, 31, 23, 59, 59).getTime()), "31.12.2025 23:59");
  assert.equal(formatLocalDateTime(new Date(2026, 2, 1, 0, 0).getTime()), "01.03.2026 00:00");
});
