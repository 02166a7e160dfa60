// The editor page in the real window: stored assets, module scripts, the
// controller's first render, and what the page and its preview may reach.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync, writeFileSync, mkdirSync, truncateSync } from "node:fs";
import { join } from "node:path";
import { openEditor, buildDir, repoDir, scratchDir } from "./support/editor-window.js";
import { dragFileOnto } from "./support/drag-file.js";
import { createDefaultProject } from "../../src/js/default-project.js";
import { validateProject } from "../../src/js/validator.js";

const onePixelPng = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==",
  "base64",
);
const twoByThreePng = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAYAAAC56t6BAAAAEklEQVR42mP8z8DwnwEJMCJzADfRA/7m8IcBAAAAAElFTkSuQmCC",
  "base64",
);
const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

let editor;
before(async () => {
  editor = await openEditor();
});
after(() => editor?.close());

test("the modules run and draw the default project in a 1400 x 950 view", async () => {
  const drawn = await editor.run(`
    const summary = document.getElementById('validation-summary');
    return {
      title: document.title,
      size: [innerWidth, innerHeight],
      cards: document.querySelectorAll('#blocks-list > li.block-card').length,
      errors: [...summary.querySelectorAll('li')].map((item) => item.textContent),
      hasErrors: summary.classList.contains('has-errors'),
      previewLines: document.getElementById('html-preview-source').value.split('\\n').length,
      status: document.getElementById('status-message').textContent,
      styled: getComputedStyle(document.body).backgroundImage !== 'none',
    };`);
  assert.deepEqual(drawn, {
    title: "Orvelle",
    size: [1400, 950],
    cards: 2,
    errors: validateProject(createDefaultProject()).errors,
    hasErrors: true,
    previewLines: 26,
    status: "Aplikacja gotowa do pracy.",
    styled: true,
  });
  assert.equal(drawn.errors.length, 2);

  const screenshot = await editor.session.screenshot();
  const shotDir = join(buildDir, "tests", "window");
  mkdirSync(shotDir, { recursive: true });
  writeFileSync(join(shotDir, "editor.png"), screenshot);
  assert.equal(screenshot.subarray(1, 4).toString(), "PNG");
  assert.deepEqual([screenshot.readUInt32BE(16), screenshot.readUInt32BE(20)], [1400, 950]);
});

test("the ten page files are served byte for byte with their media types", async () => {
  const files = [
    ["index.html", "text/html; charset=utf-8"],
    ["css/app.css", "text/css; charset=utf-8"],
    ["css/print.css", "text/css; charset=utf-8"],
    ["js/app.js", "text/javascript; charset=utf-8"],
    ["js/default-project.js", "text/javascript; charset=utf-8"],
    ["js/html-generator.js", "text/javascript; charset=utf-8"],
    ["js/validator.js", "text/javascript; charset=utf-8"],
    ["js/project-storage.js", "text/javascript; charset=utf-8"],
    ["samples/sample-project.json", "application/json"],
    ["samples/sample-export.html", "text/html; charset=utf-8"],
  ];
  for (const [file, mediaType] of files) {
    const served = await editor.run(
      `
      const response = await fetch('./' + args[0]);
      const bytes = new Uint8Array(await response.arrayBuffer());
      let binary = '';
      for (const byte of bytes) binary += String.fromCharCode(byte);
      return { status: response.status, type: response.headers.get('content-type'), base64: btoa(binary) };`,
      file,
    );
    assert.deepEqual(
      { status: served.status, type: served.type, sha256: sha256(Buffer.from(served.base64, "base64")) },
      { status: 200, type: mediaType, sha256: sha256(readFileSync(join(repoDir, "src", file))) },
      file,
    );
  }
});

test("the page's other modules are stored and served the same way", async () => {
  const specified = [
    "app.js",
    "default-project.js",
    "html-generator.js",
    "validator.js",
    "project-storage.js",
  ];
  const others = readdirSync(join(repoDir, "src", "js")).filter((name) => !specified.includes(name));
  assert.ok(others.includes("history.js"), others.join(" "));
  for (const name of others) {
    const served = await editor.run(
      `
      const response = await fetch('./js/' + args[0]);
      return { status: response.status, type: response.headers.get('content-type'), text: await response.text() };`,
      name,
    );
    assert.deepEqual(
      served,
      {
        status: 200,
        type: "text/javascript; charset=utf-8",
        text: readFileSync(join(repoDir, "src", "js", name), "utf8"),
      },
      name,
    );
  }
});

test("a path with no stored file or image gets a plain 404", async () => {
  for (const path of ["./missing.js", "./js/", "/etc/passwd", "/etc/hostname%00.png", "./css/print.css/x"]) {
    const answer = await editor.run(
      `
      const response = await fetch(args[0]);
      return [response.status, await response.text()];`,
      path,
    );
    assert.deepEqual(answer, [404, "Not found\n"], path);
  }
});

test("image files are served to the preview by absolute path, and nothing else", async () => {
  const dir = scratchDir();
  const png = onePixelPng;
  mkdirSync(join(dir, "z odstępem"));
  const picture = join(dir, "z odstępem", "obraz.PNG");
  writeFileSync(picture, png);
  writeFileSync(join(dir, "notatka.png"), "tekst, nie obraz\n");
  writeFileSync(join(dir, "rysunek.svg"), '<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"/>');
  mkdirSync(join(dir, "katalog.png"));
  execFileSync("mkfifo", [join(dir, "potok.png")]);
  // A PNG header and then 60 MiB of nothing: a real image as far as sniffing goes.
  const huge = join(dir, "ogromny.png");
  writeFileSync(huge, png);
  truncateSync(huge, 60 * 1024 * 1024);

  const fetchAll = (paths) =>
    editor.run(
      `
    const answers = [];
    for (const path of args[0]) {
      const response = await fetch(encodeURI(path));
      answers.push([response.status, response.headers.get('content-type'), (await response.arrayBuffer()).byteLength]);
    }
    return answers;`,
      paths,
    );
  assert.deepEqual(await fetchAll([picture, join(dir, "rysunek.svg")]), [
    [200, "image/png", png.length],
    [200, "image/svg+xml", 62],
  ]);
  const refused = await fetchAll([
    join(dir, "notatka.png"),
    join(dir, "katalog.png"),
    join(dir, "brak.png"),
    join(dir, "potok.png"),
    huge,
  ]);
  assert.deepEqual(
    refused.map(([status]) => status),
    [404, 404, 404, 404, 404],
  );
});

test("an image keeps its validator while its file is unchanged", async () => {
  const picture = join(scratchDir(), "obraz.png");
  writeFileSync(picture, onePixelPng);
  // What the engine does when it holds the image and asks whether it changed.
  const ask = (tag) =>
    editor.run(
      `
      const response = await fetch(args[0], { headers: args[1] ? { 'If-None-Match': args[1] } : {} });
      return [response.status, response.headers.get('etag'), response.headers.get('cache-control'),
              (await response.arrayBuffer()).byteLength];`,
      picture,
      tag,
    );
  const [status, tag, caching, length] = await ask(null);
  assert.deepEqual([status, caching, length], [200, "no-cache", onePixelPng.length]);
  assert.match(tag, /^"[^"]+"$/);
  assert.deepEqual(await ask(tag), [304, tag, "no-cache", 0]);

  writeFileSync(picture, twoByThreePng);
  const [newStatus, newTag, , newLength] = await ask(tag);
  assert.deepEqual([newStatus, newLength], [200, twoByThreePng.length]);
  assert.notEqual(newTag, tag);
});

test("no frame but the top page can reach the host, and the preview runs no script", async () => {
  // The page sandboxes its preview; the host's policy must hold without that too.
  const reach = await editor.run(`
    const frame = document.getElementById('html-preview-frame');
    frame.removeAttribute('sandbox');
    frame.srcdoc = '<p id="marker">x</p><script>parent.document.title = "skrypt";</script>' +
      '<img src="nothing.png" onerror="parent.document.title = \\'atrybut\\'">' +
      '<a id="js-link" href="javascript:parent.document.title = \\'link\\'">l</a>';
    await new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
    frame.contentDocument.getElementById('js-link').click();
    await new Promise((resolve) => setTimeout(resolve, 500));
    return {
      pageWorldChannel: typeof window.webkit,
      frameChannel: typeof frame.contentWindow.webkit,
      frameBridge: typeof frame.contentWindow.__HOST_BRIDGE__,
      loaded: frame.contentDocument.getElementById('marker') !== null,
      title: document.title,
    };`);
  assert.deepEqual(reach, {
    pageWorldChannel: "undefined",
    frameChannel: "undefined",
    frameBridge: "undefined",
    loaded: true,
    title: "Orvelle",
  });
});

test("the view never leaves the page: links, scripts and reloads are refused", async () => {
  // Without the page's own sandbox on the preview, so that the host's guard is what is tested.
  await editor.run(`window.stillHere = true;
    document.getElementById('html-preview-frame').removeAttribute('sandbox');`);
  // A link with id "l" shown in the preview and followed there.
  const followedInPreview = (link) =>
    `const frame = document.getElementById('html-preview-frame');
     frame.srcdoc = '${link}';
     await new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
     frame.contentDocument.getElementById('l').click();`;
  const attempts = [
    followedInPreview('<a id="l" href="https://example.org/">x</a>'),
    followedInPreview('<a id="l" target="_top" href="./samples/sample-export.html">x</a>'),
    followedInPreview('<a id="l" href="orvelle://app/index.html#x">x</a>'),
    followedInPreview('<a id="l" href="./samples/sample-export.html">x</a>'),
    `window.open('https://example.org/');`,
    `location.href = './samples/sample-export.html';`,
    `location.href = 'data:text/html,<p>obcy</p>';`,
    `location.reload();`,
  ];
  for (const attempt of attempts) {
    await editor.run(attempt);
    await new Promise((resolve) => setTimeout(resolve, 400));
    const state = await editor.run(
      `return [location.href, window.stillHere === true, document.getElementById('html-preview-frame').contentWindow.location.href];`,
    );
    assert.equal(state[0], "orvelle://app/index.html", attempt);
    assert.equal(state[1], true, attempt);
    assert.equal(state[2], "about:srcdoc", attempt);
  }
});

test("a file dropped on the window changes nothing, not even a text field", async () => {
  const dropped = join(scratchDir(), "upuszczony.txt");
  writeFileSync(dropped, "plik");
  const title = await editor.run(`
    window.stillHere = true;
    const field = document.getElementById('document-title');
    field.value = '';
    const box = field.getBoundingClientRect();
    return [box.x + 20, box.y + box.height / 2];`);
  await dragFileOnto(editor, dropped, title);
  await dragFileOnto(editor, dropped, [700, 20]);
  const state = await editor.run(
    `return [location.href, window.stillHere === true, document.getElementById('document-title').value];`,
  );
  assert.deepEqual(state, ["orvelle://app/index.html", true, ""]);
});
