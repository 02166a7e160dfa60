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

  // After a change of the project: a copy is due if the change left unsaved work.
  function schedule() {
    if (!hasUnsavedChanges() || offeredCopy || timer !== null) {
      return;
    }
    const wait = Math.max(recoveryFirstWaitMs, lastWriteAt + recoveryIntervalMs - Date.now());
    timer = setTimeout(write, wait);
  }

  function cancelScheduled() {
    clearTimeout(timer);
    timer = null;
  }

  function write() {
    cancelScheduled();
    if (hasUnsavedChanges() && !offeredCopy) {
      lastWriteAt = Date.now();
      queueCall(() => host.store(currentProject()), "Nie udało się zapisać kopii odzyskiwania: ");
    }
  }

  // Once the work is saved or replaced, no copy of it is wanted.
  function drop() {
    cancelScheduled();
    if (!offeredCopy) {
      queueCall(host.discard, "Nie udało się usunąć kopii odzyskiwania: ");
    }
  }

  function queueCall(call, failurePrefix) {
    calls = calls.then(call).then(
      () => hideFailure(),
      (failure) => showNotice(`${failurePrefix}${describeFailure(failure)}`, { isFailure: true }),
    );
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

  // At start: a copy left by a run that ended with unsaved work is offered; one
  // that the host could not read has been set aside by it and is reported once.
  async function offer() {
    let found;
    try {
      found = await host.read();
    } catch (failure) {
      showNotice(`Nie udało się odczytać kopii odzyskiwania: ${describeFailure(failure)}`);
      return;
    }
    if (found?.state === "found") {
      offeredCopy = found;
      showNotice(`Znaleziono niezapisany projekt z ${formatLocalDateTime(found.savedAt)}.`, {
        offersChoice: true,
      });
    } else if (found?.state === "damaged") {
      showNotice(`Kopia odzyskiwania była uszkodzona i została odłożona jako ${found.movedTo}.`);
    }
  }

  // Closes the offer and gives the offered copy ({ project, savedAt }), or
  // nothing when none is offered.
  function takeOffer() {
    const copy = offeredCopy;
    offeredCopy = null;
    notice.box.hidden = true;
    return copy;
  }

  // The user turned the offered copy down: it goes, and work done while the
  // offer stood gets its own copy now. Tells whether a copy was offered.
  function discardOffer() {
    if (!takeOffer()) {
      return false;
    }
    queueCall(host.discard, "Nie udało się usunąć kopii odzyskiwania: ");
    schedule();
    return true;
  }

  // The host asks once more as its window closes, and writes what it is given.
  function answerWindowClosing(event) {
    if (hasUnsavedChanges() && !offeredCopy) {
      event.detail.recoveryCopy = JSON.stringify({ project: currentProject() });
    }
  }

  return { schedule, drop, offer, takeOffer, discardOffer, answerWindowClosing };
}

export function formatLocalDateTime(milliseconds) {
  const date = new Date(milliseconds);
  const twoDigits = (number) => String(number).padStart(2, "0");
  const day = `${twoDigits(date.getDate())}.${twoDigits(date.getMonth() + 1)}.${date.getFullYear()}`;
  return `${day} ${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}
