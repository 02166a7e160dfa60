// The host bridge client, run under Node with a bridge global of the test's own.

import { afterEach, describe, it } from "node:test";
import assert from "node:assert/strict";
import * as storage from "../../src/js/project-storage.js";

const bridgeMissing =
  /^Nie znaleziono interfejsu invoke hosta aplikacji\. Uruchom aplikację poleceniem scripts\/run i odśwież okno\.$/;

// Each wrapper, the call it makes and the argument object it sends.
const project = { metadata: { title: "T" }, blocks: [] };
const exportPayload = { html: "<p></p>", css: "p{}", documentTitle: "T", pdfUa: true, pdfForms: false };
const htmlPayload = { html: "<p></p>", suggestedFileName: "export.html" };
const wrappers = [
  {
    name: "saveProjectJson",
    call: () => storage.saveProjectJson(project),
    command: "save_project_dialog",
    args: { project },
  },
  {
    name: "loadProjectJson",
    call: () => storage.loadProjectJson(),
    command: "load_project_dialog",
    args: {},
  },
  {
    name: "exportPdf",
    call: () => storage.exportPdf(exportPayload),
    command: "export_pdf",
    args: { payload: exportPayload },
  },
  {
    name: "saveExampleHtml",
    call: () => storage.saveExampleHtml(htmlPayload),
    command: "save_html_dialog",
    args: { payload: htmlPayload },
  },
  { name: "browseImageFile", call: () => storage.browseImageFile(), command: "select_image_file", args: {} },
];

function recordingInvoke(answer) {
  const calls = [];
  function invoke(command, args) {
    calls.push({ command, args, receiver: this });
    return answer;
  }
  return { invoke, calls };
}

afterEach(() => {
  delete globalThis.__HOST_BRIDGE__;
});

describe("project-storage", () => {
  it("exports exactly the five command functions", () => {
    assert.deepEqual(Object.keys(storage).sort(), wrappers.map((w) => w.name).sort());
  });

  for (const placement of ["own member", "native namespace", "core namespace"]) {
    it(`reaches the host through invoke in the ${placement}, sending each command's argument untouched`, async () => {
      const answer = Promise.resolve("host answer");
      const recorder = recordingInvoke(answer);
      globalThis.__HOST_BRIDGE__ = {
        "own member": { invoke: recorder.invoke },
        "native namespace": { native: { invoke: recorder.invoke } },
        "core namespace": { core: { invoke: recorder.invoke } },
      }[placement];
      for (const wrapper of wrappers) {
        const returned = wrapper.call();
        assert.equal(returned, answer, "the host's promise is handed back unchanged");
        assert.equal(await returned, "host answer");
      }
      assert.deepEqual(
        recorder.calls.map(({ command, args }) => ({ command, args })),
        wrappers.map(({ command, args }) => ({ command, args })),
      );
      assert.equal(recorder.calls[0].args.project, project, "the project itself travels, not a copy");
      assert.ok(
        recorder.calls.every((call) => call.receiver === undefined),
        "invoke is called as a plain function",
      );
    });
  }

  it("takes the first placement that holds a function and skips those that do not", async () => {
    const first = recordingInvoke(Promise.resolve("native"));
    const second = recordingInvoke(Promise.resolve("core"));
    globalThis.__HOST_BRIDGE__ = {
      invoke: "not a function",
      native: { invoke: first.invoke },
      core: { invoke: second.invoke },
    };
    assert.equal(await storage.loadProjectJson(), "native");
    globalThis.__HOST_BRIDGE__ = { invoke: null, native: { invoke: 42 }, core: { invoke: second.invoke } };
    assert.equal(await storage.loadProjectJson(), "core");
  });

  it("finds a bridge that appears after the module was loaded", async () => {
    await assert.rejects(storage.browseImageFile(), bridgeMissingError);
    globalThis.__HOST_BRIDGE__ = { invoke: () => Promise.resolve("/tmp/a.png") };
    assert.equal(await storage.browseImageFile(), "/tmp/a.png");
  });

  it("passes the host's cancel (null) and its error text through unchanged", async () => {
    globalThis.__HOST_BRIDGE__ = { invoke: () => Promise.resolve(null) };
    assert.equal(await storage.loadProjectJson(), null);
    assert.equal(await storage.browseImageFile(), null);
    globalThis.__HOST_BRIDGE__ = { invoke: () => Promise.reject("Niepoprawna struktura projektu JSON.") };
    await assert.rejects(
      storage.loadProjectJson(),
      (reason) => reason === "Niepoprawna struktura projektu JSON.",
    );
  });

  // Globals a page could end up with: none, or ones with nothing callable inside.
  const bridgelessGlobals = [
    ["no global", undefined],
    ["null", null],
    ["a text", "bridge"],
    ["empty namespaces", { native: {}, core: null }],
    ["non-function members everywhere", { invoke: "x", native: { invoke: {} }, core: { invoke: 1 } }],
  ];
  for (const [label, bridge] of bridgelessGlobals) {
    it(`rejects every call with the bridge-missing error object, never throwing: ${label}`, async () => {
      if (bridge !== undefined) {
        globalThis.__HOST_BRIDGE__ = bridge;
      }
      for (const wrapper of wrappers) {
        let returned;
        assert.doesNotThrow(() => {
          returned = wrapper.call();
        });
        await assert.rejects(returned, bridgeMissingError);
      }
    });
  }
});

function bridgeMissingError(reason) {
  assert.ok(reason instanceof Error, "an error object, not a plain string");
  assert.match(reason.message, bridgeMissing);
  return true;
}
