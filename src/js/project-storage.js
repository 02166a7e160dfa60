// The page's only road to the native host. Callers never name a command, an
// argument key or the bridge global: they call one of the functions below, the
// five operations' and the three of the recovery copy.

const bridgeMissingMessage =
  "Nie znaleziono interfejsu invoke hosta aplikacji. " +
  "Uruchom aplikację poleceniem scripts/run i odśwież okno.";

// Hosts have exposed invoke in three places over time; the first function wins.
// Looked up on every call, so a bridge defined after the page loaded is found.
function resolveInvoke() {
  const bridge = globalThis.__HOST_BRIDGE__;
  const placements = [bridge?.invoke, bridge?.native?.invoke, bridge?.core?.invoke];
  return placements.find((candidate) => typeof candidate === "function") ?? null;
}

// Not async: the host's promise goes back to the caller untouched, and a missing
// bridge is a rejected promise, never a synchronous throw.
function invoke(command, payload = {}) {
  const hostInvoke = resolveInvoke();
  if (hostInvoke === null) {
    return Promise.reject(new Error(bridgeMissingMessage));
  }
  return hostInvoke(command, payload);
}

export function saveProjectJson(project) {
  return invoke("save_project_dialog", { project });
}

export function loadProjectJson() {
  return invoke("load_project_dialog");
}

export function exportPdf(payload) {
  return invoke("export_pdf", { payload });
}

export function saveExampleHtml(payload) {
  return invoke("save_html_dialog", { payload });
}

export function browseImageFile() {
  return invoke("select_image_file");
}

// The recovery copy: the unsaved project, kept by the host in the user's state
// directory so that a crash or a closed window loses nothing.

export function storeRecoveryCopy(project) {
  return invoke("store_recovery_copy", { project });
}

// Settles with null (no copy), { state: "found", savedAt, project } or
// { state: "damaged", movedTo } (an unreadable copy, set aside by the host).
export function readRecoveryCopy() {
  return invoke("read_recovery_copy");
}

export function discardRecoveryCopy() {
  return invoke("discard_recovery_copy");
}
