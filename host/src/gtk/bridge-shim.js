// Defines __HOST_BRIDGE__ in the page before any page script runs. The page's
// world has no channel to the host of its own: calls travel as DOM events to
// the relay, which lives in a script world that only the top frame gets.
(() => {
  "use strict";

  const pendingCalls = new Map();
  let lastCallId = 0;

  document.addEventListener("orvelle-bridge:answer", (event) => {
    const { id, reply } = JSON.parse(event.detail);
    const call = pendingCalls.get(id);
    if (!call) return;
    pendingCalls.delete(id);
    // The host answers "1" + JSON value, or "0" + error text; an error text
    // rejects as the plain string, as the page expects.
    if (reply.startsWith("1")) call.resolve(JSON.parse(reply.slice(1)));
    else call.reject(reply.slice(1));
  });

  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      const argsJson = JSON.stringify(args);
      const id = ++lastCallId;
      pendingCalls.set(id, { resolve, reject });
      const detail = JSON.stringify({
        id,
        command: String(command),
        args: argsJson === undefined ? "null" : argsJson,
      });
      document.dispatchEvent(new CustomEvent("orvelle-bridge:call", { detail }));
    });
  }

  Object.defineProperty(window, "__HOST_BRIDGE__", {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
