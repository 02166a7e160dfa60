// The page's only road to the native host. Callers never name a command, an
// argument key or the bridge global: they call one of the five functions below.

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
