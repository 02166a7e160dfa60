// Runs in the host's own script world, in the top frame only: the one place
// where the message handler exists. It carries the page's calls to the host and
// the host's answers back; only strings cross between the two worlds.
(() => {
  "use strict";

  const host = window.webkit.messageHandlers.orvelle;

  function answer(id, reply) {
    const detail = JSON.stringify({ id, reply });
    document.dispatchEvent(new CustomEvent("orvelle-bridge:answer", { detail }));
  }

  document.addEventListener("orvelle-bridge:call", (event) => {
    const { id, command, args } = JSON.parse(event.detail);
    host.postMessage({ command, args }).then(
      (reply) => answer(id, String(reply)),
      (error) => answer(id, "0" + String(error && error.message ? error.message : error)),
    );
  });
})();
