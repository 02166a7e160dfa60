// Recovery copy: while the project holds unsaved work, the host keeps a copy of
// it in the user's state directory. It is written off the keystroke's path:
// a quarter second after the first change that no copy holds yet, and then at
// most once a second while changes go on, so that a crash loses at most about
// a second of typing and the host's disk writes stay few.

export const recoveryFirstWaitMs = 250;
export const recoveryIntervalMs = 1000;

// `host` holds the host's calls store(project), read() and discard();
// `notice` the notice's elements { box, text, choice }; `currentProject()`
// and `hasUnsavedChanges()` tell the editor's state when a copy is due.
export function createRecoveryCopy({ host, notice, currentProject, hasUnsavedChanges, describeFailure }) {
  let timer = null;
  let lastWriteAt = -Infinity;
  // While a found copy waits for the user's answer it is never overwritten.
  let offeredCopy = null;
  // The host's calls for the copy run one after another, in the order made.
  let calls = Promise.resolve();

  // After every change of the project, undo and redo included: unsaved work
  // gets a copy soon, and a project back as it was last saved keeps none.
  function follow() {
    if (hasUnsavedChanges()) {
      schedule();
    } else {
      drop();
    }
  }

  // A copy is due if the project holds unsaved work.
  function schedule() {
    if (!copyIsDue() || timer !== null) {
      return;
    }
    const wait = Math.max(recoveryFirstWaitMs, lastWriteAt + recoveryIntervalMs - Date.now());
    timer = setTimeout(write, wait);
  }

  function copyIsDue() {
    return hasUnsavedChanges() && !offeredCopy;
  }

  function cancelScheduled() {
    clearTimeout(timer);
    timer = null;
  }

  function write() {
    cancelScheduled();
    if (copyIsDue()) {
      lastWriteAt = Date.now();
      queueCall(() => host.store(currentProject()), "Nie udało się zapisać kopii odzyskiwania: ", copyIsDue);
    }
  }

  // Once the work is saved or replaced, no copy of it is wanted.
  function drop() {
    cancelScheduled();
    queueCall(host.discard, "Nie udało się usunąć kopii odzyskiwania: ", () => !offeredCopy);
  }

  // The call runs after those made before it, and only if it is still due
  // then: a copy found meanwhile is on offer and must stay as it is.
  function queueCall(call, failurePrefix, isDue = () => true) {
    enqueue(async () => {
      if (!isDue()) {
        return;
      }
      try {
        await call();
        hideFailure();
      } catch (failure) {
        showNotice(`${failurePrefix}${describeFailure(failure)}`, { isFailure: true });
      }
    });
  }

  function enqueue(task) {
    calls = calls.then(task);
    return calls;
  }

  function showNotice(text, { offersChoice = false, isFailure = false } = {}) {
    notice.text.textContent = text;
    notice.choice.hidden = !offersChoice;
    notice.box.hidden = false;
    notice.box.dataset.failure = String(isFailure);
  }

  function hideFailure() {
    if (notice.box.dataset.failure === "true") {
      notice.box.hidden = true;
      notice.box.dataset.failure = "false";
    }
  }

  // At start: the copies that ended windows left are looked through, newest
  // first. A damaged one (the host has set it aside) or an unreadable one (it
  // stays where it is) is reported and the next is asked for, until one is
  // offered or none is left.
  function offer() {
    return enqueue(lookForCopies);
  }

  async function lookForCopies() {
    const reports = [];
    try {
      let found = await host.read();
      // The host sets each such copy aside or passes it over from then on; a
      // report that comes again would come forever.
      for (let report = reportOn(found); report && !reports.includes(report); report = reportOn(found)) {
        reports.push(report);
        found = await host.read();
      }
      if (found?.state === "found") {
        offeredCopy = found;
        const offerText = `Znaleziono niezapisany projekt z ${formatLocalDateTime(found.savedAt)}.`;
        showNotice([...reports, offerText].join(" "), { offersChoice: true });
        return;
      }
    } catch (failure) {
      reports.push(`Nie udało się odczytać kopii odzyskiwania: ${describeFailure(failure)}`);
    }
    if (reports.length > 0) {
      showNotice(reports.join(" "));
    }
  }

  // What became of a left copy that cannot be offered; nothing for any other answer.
  function reportOn(found) {
    if (found?.state === "damaged") {
      return `Kopia odzyskiwania była uszkodzona i została odłożona jako ${found.movedTo}.`;
    }
    if (found?.state === "unreadable") {
      return `Nie udało się odczytać kopii odzyskiwania: ${found.path}. Kopia pozostaje na miejscu.`;
    }
    return null;
  }

  function closeOffer() {
    const copy = offeredCopy;
    offeredCopy = null;
    notice.box.hidden = true;
    return copy;
  }

  // The user restores the offered copy: closes the offer and gives the copy
  // ({ project, savedAt, othersLeft }), or nothing when none is offered. The
  // copies still waiting are offered by the next window that starts.
  function takeOffer() {
    const copy = closeOffer();
    if (copy?.othersLeft > 0) {
      showNotice(othersLeftText(copy.othersLeft));
    }
    return copy;
  }

  // The user turned the offered copy down: it goes, and the next copy left
  // is offered; with none left, work done while the offer stood gets its own
  // copy. Tells whether a copy was offered.
  function discardOffer() {
    if (!closeOffer()) {
      return false;
    }
    queueCall(host.discard, "Nie udało się usunąć kopii odzyskiwania: ");
    offer().then(schedule);
    return true;
  }

  // The host asks once more as its window closes, and writes what it is given.
  function answerWindowClosing(event) {
    if (copyIsDue()) {
      event.detail.recoveryCopy = JSON.stringify({ project: currentProject() });
    }
  }

  return { follow, drop, offer, takeOffer, discardOffer, answerWindowClosing };
}

// How many unsaved projects still wait, in Polish's three number forms.
const othersLeftTexts = {
  one: (count) =>
    `Czeka jeszcze ${count} niezapisany projekt. Zostanie zaproponowany w nowym oknie programu.`,
  few: (count) =>
    `Czekają jeszcze ${count} niezapisane projekty. Zostaną zaproponowane w nowym oknie programu.`,
  many: (count) =>
    `Czeka jeszcze ${count} niezapisanych projektów. Zostaną zaproponowane w nowym oknie programu.`,
};
const polishNumberForm = new Intl.PluralRules("pl");

export function othersLeftText(count) {
  return othersLeftTexts[polishNumberForm.select(count)](count);
}

export function formatLocalDateTime(milliseconds) {
  const date = new Date(milliseconds);
  const twoDigits = (number) => String(number).padStart(2, "0");
  const day = `${twoDigits(date.getDate())}.${twoDigits(date.getMonth() + 1)}.${date.getFullYear()}`;
  return `${day} ${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}
