// Each of the five commands from the page's button to the host's real command
// handler and back to the status line, with the file dialogs answered by the
// test build's scripted dialogs and a stand-in prince on PATH.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { openEditor, repoDir, scratchDir } from "./support/editor-window.js";

const work = scratchDir();
const princeDir = join(work, "bin");
const princeLog = join(work, "prince-arguments");
const princeFailure = join(work, "prince-fails");

// Records its arguments and the stylesheet it was given, writes the output;
// fails with an error text (a NUL byte inside) while the file `prince-fails` exists.
function installStandInPrince() {
  mkdirSync(princeDir);
  const script = join(princeDir, "prince");
  writeFileSync(
    script,
    `#!/bin/sh
printf '%s\\n' "$@" > '${princeLog}'
if [ -e '${princeFailure}' ]; then printf '  błąd\\000renderowania  \\n' >&2; exit 3; fi
cp "$5" '${work}/style-given.css'
printf '%%PDF-1.7 stand-in\\n' > "$3"
`,
  );
  chmodSync(script, 0o755);
}

let editor;
before(async () => {
  installStandInPrince();
  editor = await openEditor({ env: { PATH: `${princeDir}:${process.env.PATH}` } });
});
after(() => editor?.close());

const lastRequest = () => editor.dialogRequests().at(-1);

test("save_project_dialog writes the project under the name completed with .json", async () => {
  editor.answerDialog(join(work, "projekt"));
  const status = await editor.clickForStatus("#save-project-button");

  const path = join(work, "projekt.json");
  assert.equal(status, `Projekt zapisano do ${path}.`);
  assert.equal(lastRequest(), "save\tZapisz projekt JSON\tJSON\tjson\tproject.json");
  const saved = JSON.parse(readFileSync(path, "utf8"));
  assert.equal(saved.metadata.language, "pl");
  assert.deepEqual(
    saved.blocks.map((block) => block.type),
    ["heading", "paragraph"],
  );

  editor.answerDialog(null);
  assert.equal(await editor.clickForStatus("#save-project-button"), "Zapis projektu anulowany.");
});

test("load_project_dialog reads a project file into the editor; a cancel changes nothing", async () => {
  editor.answerDialog(join(repoDir, "src", "samples", "sample-project.json"));
  const status = await editor.clickForStatus("#load-project-button");
  assert.match(status, /^Projekt został wczytany\./);
  assert.equal(lastRequest(), "open\tWczytaj projekt JSON\tJSON\tjson\t");
  const sample = JSON.parse(readFileSync(join(repoDir, "src", "samples", "sample-project.json"), "utf8"));
  const kept = sample.blocks.filter((block) => block.type !== "form-field").length;
  const shown = await editor.run(`return [
    document.querySelectorAll('#blocks-list > li.block-card').length,
    document.getElementById('document-title').value];`);
  assert.deepEqual(shown, [kept, sample.metadata.title]);

  editor.answerDialog(null);
  assert.equal(await editor.clickForStatus("#load-project-button"), "Wczytywanie projektu anulowane.");
  const badFile = join(work, "zepsuty.json");
  writeFileSync(badFile, '{"metadata": {}}');
  editor.answerDialog(badFile);
  assert.equal(
    await editor.clickForStatus("#load-project-button"),
    "Nie udało się wczytać projektu: Niepoprawna struktura projektu JSON.",
  );
});

test("save_html_dialog saves the generated document; an existing file is replaced only when confirmed", async () => {
  editor.answerDialog(join(work, "strona"));
  const status = await editor.clickForStatus("#export-html-button");
  const path = join(work, "strona.html");
  assert.equal(status, `Zapisano HTML do ${path}.`);
  assert.equal(lastRequest(), "save\tZapisz wygenerowany HTML\tHTML\thtml\texport.html");
  const generated = await editor.run(`return document.getElementById('html-preview-source').value;`);
  assert.equal(readFileSync(path, "utf8"), generated);

  // "strona" now completes to an existing file the dialog never showed.
  writeFileSync(path, "stara treść");
  editor.answerDialog(join(work, "strona"));
  assert.equal(await editor.clickForStatus("#export-html-button"), "Zapis HTML anulowany.");
  assert.equal(lastRequest(), `replace?\t${path}`);
  assert.equal(readFileSync(path, "utf8"), "stara treść");

  editor.answerDialog(join(work, "strona"), { replace: true });
  assert.equal(await editor.clickForStatus("#export-html-button"), `Zapisano HTML do ${path}.`);
  assert.equal(readFileSync(path, "utf8"), generated);
});

test("select_image_file puts the chosen path into the block and the preview shows the image", async () => {
  const picture = join(work, "zdjęcie 1.png");
  writeFileSync(
    picture,
    Buffer.from(
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAYAAAC56t6BAAAAEklEQVR42mP8z8DwnwEJMCJzADfRA/7m8IcBAAAAAElFTkSuQmCC",
      "base64",
    ),
  );
  await editor.clickForStatus("#new-project-button");
  await editor.clickForStatus('[data-add-block="image"]');
  editor.answerDialog(picture);
  const status = await editor.clickForStatus("#blocks-list li:last-child .field-action-row button");
  assert.equal(status, "Wybrano plik obrazu.");
  assert.equal(lastRequest(), "open\tWstaw obraz z dysku\tObrazy\tpng,jpg,jpeg,gif,bmp,svg,webp,tif,tiff\t");

  // Offscreen content may be left unrendered; the user would be looking at it.
  await editor.run(`document.getElementById('html-preview-frame').scrollIntoView();`);
  const shown = await editor.waitFor(`
    const image = document.getElementById('html-preview-frame').contentDocument.querySelector('img');
    return image && image.complete && image.naturalWidth > 0 && [image.getAttribute('src'), image.naturalWidth, image.naturalHeight];`);
  assert.deepEqual(shown, [picture, 2, 3]);
});

test("export_pdf runs prince on the document and reaches the status line, also when prince fails", async () => {
  await editor.clickForStatus("#new-project-button");
  await editor.run(`
    const type = (element, value) => {
      element.value = value;
      element.dispatchEvent(new Event('input', { bubbles: true }));
    };
    type(document.getElementById('document-title'), 'Raport "roczny"');
    type(document.querySelector('#blocks-list input[id$="-text"]'), 'Wstęp');`);
  editor.answerDialog(join(work, "raport"));
  const status = await editor.clickForStatus("#export-pdf-button");

  const pdf = join(work, "raport.pdf");
  assert.equal(status, `Wyeksportowano PDF do ${pdf}.`);
  assert.equal(lastRequest(), "save\tEksportuj PDF\tPDF\tpdf\tdocument.pdf");
  assert.ok(readFileSync(pdf, "utf8").startsWith("%PDF"));
  const args = readFileSync(princeLog, "utf8").trimEnd().split("\n");
  assert.deepEqual(args.slice(1), [
    "-o",
    pdf,
    "--style",
    args[4],
    '--pdf-title=Raport "roczny"',
    "--pdf-profile=PDF/UA-1",
  ]);
  assert.match(args[0], /document\.html$/);
  assert.equal(
    readFileSync(join(work, "style-given.css"), "utf8"),
    readFileSync(join(repoDir, "src", "css", "print.css"), "utf8"),
  );
  assert.equal(existsSync(args[0]), false, "the temporary directory is removed");

  writeFileSync(princeFailure, "");
  editor.answerDialog(join(work, "raport2.pdf"));
  assert.equal(
    await editor.clickForStatus("#export-pdf-button"),
    "Nie udało się wyeksportować PDF: Prince zakonczyl sie bledem: błąd\u0000renderowania",
  );
});
