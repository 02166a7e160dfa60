// The editor page's controller and its block forms. The page owns the one open
// project; every change is written into it in place, then the validation area and
// the preview are regenerated from the whole project, from the pieces that the
// block cache keeps for each block that did not change.

import { createAdvisoryList } from "./advisory-list.js";
import { createBlockCache } from "./block-cache.js";
import { createCardList } from "./card-list.js";
import { blockTypeLabels, createBlock, createDefaultProject } from "./default-project.js";
import { createHistory } from "./history.js";
import { focusInContext } from "./focus-in-context.js";
import { createInsertBelowControl } from "./insert-below.js";
import { createButton, createElement } from "./page-elements.js";
import { clearPdfCheckReport, showPdfCheckReport } from "./pdf-check-report.js";
import { createPreviewFrame } from "./preview-frame.js";
import { createPreviewSource } from "./preview-source.js";
import { keepKeysBeforeClicks } from "./keys-before-click.js";
import { createRecoveryCopy } from "./recovery-copy.js";
import { createShortcutHandlers } from "./shortcuts.js";
import { createStatusLine } from "./status-line.js";
import { createWorkBar } from "./work-bar.js";
import {
  browseImageFile,
  discardRecoveryCopy,
  exportPdf,
  loadProjectJson,
  readRecoveryCopy,
  saveExampleHtml,
  saveProjectJson,
  storeRecoveryCopy,
} from "./project-storage.js";

const printCssPath = "./css/print.css";

// ---------------------------------------------------------------------------
// Page elements and the open project

const elements = {
  metadataForm: document.getElementById("metadata-form"),
  blocksList: document.getElementById("blocks-list"),
  blockTemplate: document.getElementById("block-template"),
  statusMessage: document.getElementById("status-message"),
  validationSummary: document.getElementById("validation-summary"),
  previewSource: document.getElementById("html-preview-source"),
  previewFrame: document.getElementById("html-preview-frame"),
  liveRegion: document.getElementById("blocks-live-region"),
  undoButton: document.getElementById("undo-button"),
  redoButton: document.getElementById("redo-button"),
  unsavedMark: document.getElementById("unsaved-mark"),
  pdfCheck: document.getElementById("pdf-check"),
};

let project = createDefaultProject();
// Every value written into a block in place goes through writeField, which
// tells the cache; blocks replaced, added, moved or removed need no telling.
const blockCache = createBlockCache();
const workBar = createWorkBar({
  bar: document.getElementById("work-bar"),
  statusMirror: document.getElementById("status-mirror"),
  statusLine: elements.statusMessage,
});
const changeHistory = createHistory({ onChange: historyChanged });
const cardList = createCardList({
  list: elements.blocksList,
  progress: document.getElementById("blocks-progress"),
  blocks: () => project.blocks,
  buildCard,
});
const recoveryCopy = createRecoveryCopy({
  host: { store: storeRecoveryCopy, read: readRecoveryCopy, discard: discardRecoveryCopy },
  notice: {
    box: document.getElementById("recovery-notice"),
    text: document.getElementById("recovery-notice-text"),
    choice: document.getElementById("recovery-choice"),
  },
  currentProject: () => project,
  hasUnsavedChanges: changeHistory.hasUnsavedChanges,
  describeFailure,
});
const previewFrame = createPreviewFrame(elements.previewFrame);
const previewSource = createPreviewSource(elements.previewSource);
const advisoryList = createAdvisoryList({
  section: document.getElementById("advisory-section"),
  list: document.getElementById("advisory-list"),
  cardAt,
  fallbackFocus: elements.validationSummary,
  currentProject: () => project,
  review: blockCache.review,
  controlId,
  focusField: focusFieldInContext,
});

// Loaded projects may carry type keys the editor has no label or form for; such
// blocks are kept as they are (a re-save must lose nothing) and titled by their key.
// Own-property lookups keep keys such as "constructor" from reaching the prototype.
function blockLabel(block) {
  return Object.hasOwn(blockTypeLabels, block.type) ? blockTypeLabels[block.type] : String(block.type);
}

function formBuilderFor(block) {
  return Object.hasOwn(blockHelpers, block.type) ? blockHelpers[block.type] : null;
}

function describeFailure(failure) {
  // Host errors arrive as plain strings; page errors show their kind and message.
  return String(failure);
}

// ---------------------------------------------------------------------------
// Metadata form

// By id, not through the form's named controls: the engine finds those by
// walking every control on the page, which the cards fill by the hundreds.
function readInputText(id) {
  return document.getElementById(id)?.value ?? "";
}

function syncMetadataFromForm() {
  project.metadata = {
    title: readInputText("document-title"),
    language: readInputText("document-language"),
    author: readInputText("document-author"),
    subject: readInputText("document-subject"),
    pdfUa: document.getElementById("pdf-ua").checked,
    pdfForms: false,
  };
}

function fillMetadataForm() {
  const { metadata } = project;
  document.getElementById("document-title").value = metadata.title ?? "";
  document.getElementById("document-language").value = metadata.language ?? "";
  document.getElementById("document-author").value = metadata.author ?? "";
  document.getElementById("document-subject").value = metadata.subject ?? "";
  document.getElementById("pdf-ua").checked = Boolean(metadata.pdfUa);
}

// ---------------------------------------------------------------------------
// Status line and announcements

const statusLine = createStatusLine({
  line: elements.statusMessage,
  whole: document.getElementById("status-whole"),
  wholeText: document.getElementById("status-whole-text"),
});

// The bar shows what the status line shows, a long text cut short as there.
function setStatus(message, isError = false) {
  statusLine.show(message, isError);
  workBar.showStatus(elements.statusMessage.textContent, isError);
}

function announceBlockCount() {
  elements.liveRegion.textContent = `Zaktualizowano projekt. Liczba bloków: ${project.blocks.length}.`;
}

// ---------------------------------------------------------------------------
// Block cards

function buildCard(block, index, count) {
  const card = elements.blockTemplate.content.firstElementChild.cloneNode(true);
  card.dataset.blockId = block.id;
  const title = card.querySelector(".block-title");
  title.textContent = `${index + 1}. ${blockLabel(block)}`;
  // Focus lands on the title when the card itself is what changed.
  title.tabIndex = -1;
  const builder = formBuilderFor(block);
  if (builder) {
    card.querySelector(".block-body").replaceWith(builder(block, index));
  }
  for (const actionButton of card.querySelectorAll("[data-action]")) {
    actionButton.dataset.blockIndex = String(index);
  }
  card.querySelector('[data-action="move-up"]').disabled = index === 0;
  card.querySelector('[data-action="move-down"]').disabled = index === count - 1;
  card.querySelector("article").append(createInsertBelowControl((type) => insertBlock(type, index + 1)));
  return card;
}

// ---------------------------------------------------------------------------
// Validation area

function renderValidation() {
  const result = blockCache.validate(project);
  const issues = [...result.errors, ...result.warnings];
  const summary = elements.validationSummary;
  summary.className = "validation-summary";
  if (issues.length === 0) {
    summary.textContent = "Brak błędów walidacji.";
    return result;
  }
  if (result.errors.length > 0) {
    summary.classList.add("has-errors");
  }
  summary.replaceChildren(validationHeading(), issueList(issues));
  return result;
}

function validationHeading() {
  const paragraph = document.createElement("p");
  const strong = document.createElement("strong");
  strong.textContent = "Wynik walidacji:";
  paragraph.append(strong);
  return paragraph;
}

function issueList(issues) {
  const list = document.createElement("ul");
  for (const issue of issues) {
    const item = document.createElement("li");
    item.textContent = issue;
    list.append(item);
  }
  return list;
}

// ---------------------------------------------------------------------------
// Preview: the source text and the rendered frame

// Nothing here reads or sets the source area's own scroll position: Chromium and
// WebKit both keep it when a text area's value is replaced. The source area
// follows every keystroke (a long document's wherever it can be seen); the
// frame loads the latest document it can.
function updatePreview() {
  const html = blockCache.generate(project, printCssPath);
  previewSource.show(html);
  previewFrame.show(html);
  return html;
}

// ---------------------------------------------------------------------------
// Refresh paths

function refreshDerivedViews(announce = true) {
  syncMetadataFromForm();
  renderValidation();
  advisoryList.render();
  updatePreview();
  if (announce) {
    announceBlockCount();
  }
}

// Tables are normalised in the project before validation and generation, which
// must see them as their cards show them; a long list's cards are built later.
function syncAndRender(announce = true) {
  syncMetadataFromForm();
  normalizeTables();
  cardList.render();
  renderValidation();
  advisoryList.render();
  updatePreview();
  if (announce) {
    announceBlockCount();
  }
}

// ---------------------------------------------------------------------------
// Adding, moving and removing blocks

function addBlock(type) {
  insertBlock(type, project.blocks.length);
}

// A new block of `type` at position `index`; typing can begin in it at once.
function insertBlock(type, index) {
  const block = createBlock(type);
  project.blocks.splice(index, 0, block);
  changeHistory.recordStep({ kind: "insert", index, block: structuredClone(block) });
  syncAndRender();
  focusFieldInContext(typingFieldOfCard(index));
  setStatus(`Dodano blok: ${blockLabel(block)}.`);
}

function removeBlock(index) {
  const [removed] = project.blocks.splice(index, 1);
  if (!removed) {
    return;
  }
  changeHistory.recordStep({ kind: "remove", index, block: structuredClone(removed) });
  syncAndRender();
  focusAfterRemoval(index);
  setStatus(`Usunięto blok: ${blockLabel(removed)}.`);
}

function moveBlock(index, step, action) {
  const target = index + step;
  const { blocks } = project;
  if (index < 0 || index >= blocks.length || target < 0 || target >= blocks.length) {
    return;
  }
  swapBlocks(index, target);
  changeHistory.recordStep({ kind: "swap", index, target });
  syncAndRender();
  focusMoveButton(target, action);
  setStatus("Zmieniono kolejność bloków.");
}

function swapBlocks(first, second) {
  const { blocks } = project;
  [blocks[first], blocks[second]] = [blocks[second], blocks[first]];
}

function handleBlockListClick(event) {
  const actionElement = event.target.closest("[data-action]");
  if (!actionElement || !elements.blocksList.contains(actionElement)) {
    return;
  }
  const index = Number(actionElement.dataset.blockIndex);
  if (!Number.isInteger(index)) {
    return;
  }
  const { action } = actionElement.dataset;
  if (action === "remove") {
    removeBlock(index);
  } else {
    moveBlock(index, action === "move-up" ? -1 : 1, action);
  }
}

// ---------------------------------------------------------------------------
// The five operations

function startNewProject() {
  const replacedUnsavedWork = changeHistory.hasUnsavedChanges();
  replaceProject(createDefaultProject());
  markSaved(changeHistory.topStepId());
  if (!replacedUnsavedWork) {
    recoveryCopy.drop();
  }
  focusFirstMetadataField();
  setStatus("Utworzono nowy projekt.");
}

// The host's answer tells a written file from a cancelled dialog only by its
// message; anything but the message of a written file leaves the work unsaved.
const savedProjectMessagePrefix = "Projekt zapisano do ";

async function saveProject() {
  syncMetadataFromForm();
  // The file holds the project as it stands now; typing during the dialog
  // must start a step of its own, which stays unsaved.
  const savedStepId = changeHistory.sealTopStep();
  try {
    const response = await saveProjectJson(project);
    if (String(response?.message).startsWith(savedProjectMessagePrefix)) {
      markSaved(savedStepId);
      if (!changeHistory.hasUnsavedChanges()) {
        recoveryCopy.drop();
      }
    }
    setStatus(response.message);
  } catch (failure) {
    setStatus(`Nie udało się zapisać projektu: ${describeFailure(failure)}`, true);
  }
}

async function loadProject() {
  try {
    const loaded = await loadProjectJson();
    if (loaded == null) {
      setStatus("Wczytywanie projektu anulowane.");
      return;
    }
    const removedCount = replaceWithLoadedProject(loaded);
    markSaved(changeHistory.topStepId());
    recoveryCopy.drop();
    focusFirstMetadataField();
    setStatus(loadedStatus(removedCount));
  } catch (failure) {
    setStatus(`Nie udało się wczytać projektu: ${describeFailure(failure)}`, true);
  }
}

function loadedStatus(removedCount) {
  return withFormFieldsRemoved("Projekt został wczytany.", removedCount);
}

function withFormFieldsRemoved(status, removedCount) {
  return removedCount > 0
    ? `${status} Usunięto ${removedCount} bloków formularzy z wcześniejszej wersji.`
    : status;
}

// Form-field blocks come from an earlier edition of the editor and have no place
// in the present model. Returns how many were dropped.
function replaceWithLoadedProject(loaded) {
  const keptBlocks = loaded.blocks.filter((block) => block.type !== "form-field");
  replaceProject({
    ...loaded,
    metadata: { ...loaded.metadata, pdfForms: false },
    blocks: keptBlocks,
  });
  return loaded.blocks.length - keptBlocks.length;
}

// A whole new project is one step: the one replaced can always be had back.
function replaceProject(replacement) {
  syncMetadataFromForm();
  const before = JSON.stringify(project);
  project = replacement;
  changeHistory.recordStep({ kind: "replace", before, after: JSON.stringify(project) });
  fillMetadataForm();
  syncAndRender();
}

// What leaves the editor as a file is made from the project alone, never from
// kept pieces.
async function saveHtmlDocument() {
  blockCache.forgetAll();
  const html = updatePreview();
  try {
    const response = await saveExampleHtml({ html, suggestedFileName: "export.html" });
    setStatus(response.message);
  } catch (failure) {
    setStatus(`Nie udało się zapisać HTML: ${describeFailure(failure)}`, true);
  }
}

// Checked and made from the project alone, as for saving the HTML.
function ensureValidBeforeExport() {
  syncMetadataFromForm();
  blockCache.forgetAll();
  const result = renderValidation();
  if (!result.valid) {
    setStatus("Eksport zatrzymany. Popraw błędy walidacji.", true);
    elements.validationSummary.focus();
    return undefined;
  }
  return updatePreview();
}

async function exportPdfDocument() {
  const html = ensureValidBeforeExport();
  if (html === undefined) {
    return;
  }
  // The export carries the document as it stood at the click, and the project
  // it was made from, against which the host checks the PDF it writes.
  const exported = structuredClone(project);
  const { title, pdfUa } = exported.metadata;
  clearPdfCheckReport(elements.pdfCheck);
  try {
    const css = await fetchPrintStylesheet();
    const payload = { html, css, documentTitle: title, pdfUa, pdfForms: false, project: exported };
    const response = await exportPdf(payload);
    setStatus(exportedStatus(response));
    showExportCheck(response.pdfCheck, exported);
  } catch (failure) {
    setStatus(`Nie udało się wyeksportować PDF: ${describeFailure(failure)}`, true);
  }
}

// The host's message as it is, and where Prince was not found, a word that the
// built-in renderer made the file.
function exportedStatus(response) {
  return response.renderer === "chromium"
    ? `${response.message} Nie znaleziono programu Prince, więc PDF utworzył wbudowany renderer (Chromium).`
    : response.message;
}

// An error page must never travel to the renderer as if it were the stylesheet.
async function fetchPrintStylesheet() {
  const response = await fetch(printCssPath);
  if (!response.ok) {
    throw new Error(`Nie można pobrać arkusza ${printCssPath} (HTTP ${response.status}).`);
  }
  return response.text();
}

// ---------------------------------------------------------------------------
// The check of the exported PDF

// Positions in the report count the blocks of the exported project, which the
// user may have changed since; the card is found by the block's id.
function showExportCheck(report, exported) {
  if (!report) {
    return;
  }
  showPdfCheckReport(elements.pdfCheck, report, (position) =>
    focusBlockCard(exported.blocks[position - 1]?.id),
  );
}

function focusBlockCard(blockId) {
  const card = cardAt(project.blocks.findIndex((block) => block.id === blockId));
  if (!card) {
    setStatus("Tego bloku nie ma już w projekcie.", true);
    return;
  }
  card.tabIndex = -1;
  layOutCardsAround(card);
  card.scrollIntoView({ block: "start" });
  card.focus();
}

// ---------------------------------------------------------------------------
// Block forms: option tables

const textAlignOptions = [
  { value: "left", label: "Do lewej" },
  { value: "center", label: "Do środka" },
  { value: "right", label: "Do prawej" },
];

const paragraphFontSizeOptions = ["10", "11", "12", "13", "14"].map((size) => ({
  value: size,
  label: `${size} pkt`,
}));

const linkTypeOptions = [
  { value: "url", label: "Hiperłącze" },
  { value: "email", label: "Łącze mailowe" },
];

const headingLevelOptions = [
  { value: "1", label: "Poziom H1" },
  { value: "2", label: "Poziom H2" },
  { value: "3", label: "Poziom H3" },
];

// ---------------------------------------------------------------------------
// Block forms: small builders

function boundLabel(labelText, control) {
  const label = document.createElement("label");
  label.htmlFor = control.id;
  label.textContent = labelText;
  return label;
}

function field(labelText, control) {
  const wrapper = createElement("div", "field");
  wrapper.append(boundLabel(labelText, control), control);
  return wrapper;
}

function textareaField(labelText, textarea, helperText = "") {
  const wrapper = createElement("div", "textarea-field");
  wrapper.append(boundLabel(labelText, textarea), textarea);
  if (helperText !== "") {
    const helper = createElement("p", "helper-text");
    helper.textContent = helperText;
    wrapper.append(helper);
  }
  return wrapper;
}

function actionField(labelText, input, button) {
  const wrapper = createElement("div", "field");
  const row = createElement("div", "field-action-row");
  button.classList.add("field-action-button");
  row.append(input, button);
  wrapper.append(boundLabel(labelText, input), row);
  return wrapper;
}

function createInput(id, value = "") {
  const input = document.createElement("input");
  input.type = "text";
  input.id = id;
  input.value = value;
  return input;
}

function createTextarea(id, value = "") {
  const textarea = document.createElement("textarea");
  textarea.id = id;
  textarea.value = value;
  return textarea;
}

function createSelect(id, value, options) {
  const select = document.createElement("select");
  select.id = id;
  for (const option of options) {
    const isChosen = option.value === value;
    select.append(new Option(option.label, option.value, isChosen, isChosen));
  }
  return select;
}

function controlId(block, suffix) {
  return `block-${block.id}${suffix}`;
}

// ---------------------------------------------------------------------------
// Block forms: writing into the project
//
// Forms address their block by position, looked up when the event fires: the
// card list is rebuilt after every change of order or count, so a live form's
// position is always its block's position.

// `path` leads from the block to the value that the control shows, such as
// ["rows", 2, 0] for a table cell; `toValue` turns the control's text into it.
function writeOnInput(control, index, path, toValue = (text) => text) {
  control.addEventListener("input", () => {
    changeField({ index, path, value: toValue(control.value), control, typing: true });
    refreshDerivedViews(false);
    changeHistory.noteTypingHandled();
  });
}

function textInput(block, index, fieldName, suffix) {
  const input = createInput(controlId(block, suffix), block[fieldName] ?? "");
  writeOnInput(input, index, [fieldName]);
  return input;
}

function textArea(block, index, fieldName, suffix) {
  const textarea = createTextarea(controlId(block, suffix), block[fieldName] ?? "");
  writeOnInput(textarea, index, [fieldName]);
  return textarea;
}

function selector(block, index, { fieldName, suffix, options, initial, asNumber = false, announce = false }) {
  const select = createSelect(controlId(block, suffix), initial, options);
  select.addEventListener("change", () => {
    const value = asNumber ? Number(select.value) : select.value;
    changeField({ index, path: [fieldName], value, control: select, announce });
    refreshDerivedViews(announce);
  });
  return select;
}

function alignSelector(block, index) {
  return selector(block, index, {
    fieldName: "textAlign",
    suffix: "-align",
    options: textAlignOptions,
    initial: block.textAlign ?? "left",
  });
}

// ---------------------------------------------------------------------------
// Block forms: one per type

function renderHeadingBlock(block, index) {
  const levelSelector = selector(block, index, {
    fieldName: "level",
    suffix: "-level",
    options: headingLevelOptions,
    initial: String(block.level ?? ""),
    asNumber: true,
    announce: true,
  });
  const grid = createElement("div", "inline-grid");
  grid.append(
    field("Poziom nagłówka", levelSelector),
    field("Treść nagłówka", textInput(block, index, "text", "-text")),
    field("Wyrównanie", alignSelector(block, index)),
  );
  return grid;
}

function renderParagraphBlock(block, index) {
  const fontSizeSelector = selector(block, index, {
    fieldName: "fontSizePt",
    suffix: "-font-size",
    options: paragraphFontSizeOptions,
    initial: String(block.fontSizePt ?? 11),
    asNumber: true,
  });
  const body = createElement("div", "block-body");
  body.append(
    field("Wyrównanie", alignSelector(block, index)),
    field("Rozmiar czcionki", fontSizeSelector),
    textareaField("Treść akapitu", textArea(block, index, "text", "-text")),
  );
  return body;
}

function renderListBlock(block, index) {
  const textarea = createTextarea(controlId(block, "-items"), (block.items ?? []).join("\n"));
  writeOnInput(textarea, index, ["items"], (text) => text.split(/\r\n|\n/));
  return textareaField("Elementy listy", textarea, "Jeden element listy na wiersz.");
}

function renderImageBlock(block, index) {
  const pathInput = textInput(block, index, "path", "-path");
  const browseButton = createButton("Wstaw obraz z dysku", "secondary");
  browseButton.addEventListener("click", () => runOperation(() => chooseImageFile(index, block.id)));
  const body = createElement("div", "block-body");
  body.append(
    actionField("Ścieżka do pliku obrazu", pathInput, browseButton),
    field("Tekst ALT", textInput(block, index, "alt", "-alt")),
    field("Podpis opcjonalny", textInput(block, index, "caption", "-caption")),
    field("Wyrównanie obrazu", alignSelector(block, index)),
  );
  return body;
}

async function chooseImageFile(index, blockId) {
  let chosenPath;
  try {
    chosenPath = await browseImageFile();
  } catch (failure) {
    setStatus(`Nie udało się wybrać pliku obrazu: ${describeFailure(failure)}`, true);
    return;
  }
  if (chosenPath == null || chosenPath === "") {
    setStatus("Wybór pliku obrazu anulowany.");
    return;
  }
  const block = imageBlockOfCard(index, blockId);
  if (!block) {
    setStatus("Nie udało się wybrać pliku obrazu: blok obrazu został usunięty.", true);
    return;
  }
  const pathInput = document.getElementById(controlId(block, "-path"));
  changeField({
    index: project.blocks.indexOf(block),
    path: ["path"],
    value: chosenPath,
    control: pathInput,
  });
  if (pathInput) {
    pathInput.value = chosenPath;
  }
  refreshDerivedViews(false);
  setStatus("Wybrano plik obrazu.");
}

// The list may have changed while the dialog was open: the path goes to the image
// block that the card was built for, wherever it stands now, or to none.
function imageBlockOfCard(index, blockId) {
  const isCardBlock = (block) => block?.id === blockId && block.type === "image";
  const atPosition = project.blocks[index];
  return isCardBlock(atPosition) ? atPosition : project.blocks.find(isCardBlock);
}

function renderLinkBlock(block, index) {
  const linkTypeSelector = selector(block, index, {
    fieldName: "linkType",
    suffix: "-link-type",
    options: linkTypeOptions,
    initial: block.linkType ?? "url",
  });
  const body = createElement("div", "block-body");
  body.append(
    field("Rodzaj łącza", linkTypeSelector),
    field("Widoczny tekst", textInput(block, index, "text", "-text")),
    field("Adres", textInput(block, index, "address", "-address")),
  );
  return body;
}

function renderFootnoteBlock(block, index) {
  const body = createElement("div", "block-body");
  body.append(
    textareaField(
      "Treść główna",
      textArea(block, index, "text", "-text"),
      "Numer przypisu zostanie dodany automatycznie.",
    ),
    textareaField("Treść przypisu", textArea(block, index, "noteText", "-note-text")),
  );
  return body;
}

// ---------------------------------------------------------------------------
// Table editor

function defaultColumnName(columnIndex) {
  return `Kolumna ${columnIndex + 1}`;
}

// At least one column and one row, every row exactly one text cell per column.
function normalizeTableBlock(block) {
  const columns =
    Array.isArray(block.columns) && block.columns.length > 0 ? [...block.columns] : [defaultColumnName(0)];
  const sourceRows = Array.isArray(block.rows) && block.rows.length > 0 ? block.rows : [[]];
  const rows = Array.from(sourceRows, (row) => columns.map((_, column) => cellText(row, column)));
  return { ...block, columns, rows };
}

function cellText(row, column) {
  const cell = Array.isArray(row) ? row[column] : undefined;
  return cell == null ? "" : String(cell);
}

function normalizeTables() {
  project.blocks.forEach((block, index) => {
    if (block.type === "table") {
      project.blocks[index] = normalizeTableBlock(block);
    }
  });
}

// The table is already normalised (normalizeTables).
function renderTableBlock(table, index) {
  const editor = createElement("div", "table-editor");
  editor.append(
    field("Caption tabeli", textInput(table, index, "caption", "-caption")),
    tableControls(table, index),
    tableColumnFields(table, index),
    tableRowFields(table, index),
  );
  return editor;
}

const tableStructureActions = [
  {
    label: "Dodaj kolumnę",
    status: "Dodano kolumnę tabeli.",
    isPossible: () => true,
    apply: (table) => {
      table.columns.push(defaultColumnName(table.columns.length));
      table.rows.forEach((row) => row.push(""));
    },
  },
  {
    label: "Usuń kolumnę",
    status: "Usunięto ostatnią kolumnę tabeli.",
    counterpart: "Dodaj kolumnę",
    isPossible: (table) => table.columns.length > 1,
    apply: (table) => {
      table.columns.pop();
      table.rows.forEach((row) => row.pop());
    },
  },
  {
    label: "Dodaj wiersz",
    status: "Dodano wiersz tabeli.",
    isPossible: () => true,
    apply: (table) => table.rows.push(table.columns.map(() => "")),
  },
  {
    label: "Usuń wiersz",
    status: "Usunięto ostatni wiersz tabeli.",
    counterpart: "Dodaj wiersz",
    isPossible: (table) => table.rows.length > 1,
    apply: (table) => table.rows.pop(),
  },
];

function tableControls(table, index) {
  const controls = createElement("div", "table-controls");
  for (const action of tableStructureActions) {
    const button = createButton(action.label, "small-button");
    button.disabled = !action.isPossible(table);
    button.addEventListener("click", () => changeTableStructure(index, action));
    controls.append(button);
  }
  return controls;
}

function changeTableStructure(index, action) {
  const table = normalizeTableBlock(project.blocks[index]);
  if (!action.isPossible(table)) {
    return;
  }
  const before = tableStructure(table);
  action.apply(table);
  project.blocks[index] = table;
  changeHistory.recordStep({ kind: "table", index, before, after: tableStructure(table) });
  syncAndRender();
  focusInView(tableButtonAfterChange(index, action));
  setStatus(action.status);
}

// The pressed button on the rebuilt card, so that it can be pressed again;
// once it can do no more, its counterpart, which adds what it removed.
function tableButtonAfterChange(index, action) {
  const buttons = [...(cardAt(index)?.querySelectorAll(".table-controls button") ?? [])];
  const pressed = buttons.find((button) => button.textContent === action.label);
  return pressed?.disabled ? buttons.find((button) => button.textContent === action.counterpart) : pressed;
}

function tableStructure(table) {
  return structuredClone({ columns: table.columns, rows: table.rows });
}

function subHeading(text) {
  const heading = document.createElement("h4");
  heading.textContent = text;
  return heading;
}

function tableColumnFields(table, index) {
  const section = createElement("div", "table-columns");
  section.append(subHeading("Nagłówki kolumn"));
  table.columns.forEach((name, column) => {
    const input = createInput(controlId(table, `-column-${column}`), name);
    writeOnInput(input, index, ["columns", column]);
    section.append(field(`Nagłówek kolumny ${column + 1}`, input));
  });
  return section;
}

// Cell labels follow the column names as they stood when the card was built.
function cellLabel(table, column) {
  const name = String(table.columns[column]).trim();
  return name === "" ? defaultColumnName(column) : name;
}

function tableRowFields(table, index) {
  const section = createElement("div", "table-rows");
  section.append(subHeading("Wiersze"));
  table.rows.forEach((cells, row) => {
    const rowCard = createElement("div", "table-row-card");
    const grid = createElement("div", "inline-grid");
    cells.forEach((cell, column) => {
      const input = createInput(controlId(table, `-row-${row}-cell-${column}`), cell);
      writeOnInput(input, index, ["rows", row, column]);
      grid.append(field(cellLabel(table, column), input));
    });
    rowCard.append(subHeading(`Wiersz ${row + 1}`), grid);
    section.append(rowCard);
  });
  return section;
}

// ---------------------------------------------------------------------------
// One form builder per block type; each takes the block and its 0-based position.

const blockHelpers = {
  heading: renderHeadingBlock,
  paragraph: renderParagraphBlock,
  "bulleted-list": renderListBlock,
  "numbered-list": renderListBlock,
  image: renderImageBlock,
  link: renderLinkBlock,
  footnote: renderFootnoteBlock,
  table: renderTableBlock,
};

// ---------------------------------------------------------------------------
// Change history: the editor applies the steps that the history keeps.

function markSaved(stepId) {
  changeHistory.markSaved(stepId);
  showHistoryState();
}

// Index null addresses the metadata, any other the block at that position.
function fieldOwner(index) {
  return index === null ? project.metadata : project.blocks[index];
}

function readPath(owner, path) {
  return path.reduce((holder, key) => holder?.[key], owner);
}

function writePath(owner, path, value) {
  readPath(owner, path.slice(0, -1))[path.at(-1)] = value;
}

function writeField(index, path, value) {
  const owner = fieldOwner(index);
  writePath(owner, path, value);
  if (index !== null) {
    blockCache.forgetBlock(owner);
  }
}

// Writes one value of a block and keeps the change. O(1): it runs on every keystroke.
function changeField({ index, path, value, control, typing = false, announce = false }) {
  const owner = fieldOwner(index);
  const before = readPath(owner, path);
  writeField(index, path, value);
  changeHistory.noteFieldChange({
    index,
    path,
    before,
    after: value,
    controlId: control?.id ?? null,
    typing,
    announce,
  });
}

// The metadata form is read back whole on every input; the step keeps the one
// member that the edited control holds.
function handleMetadataInput(event) {
  const { name, id, type } = event.target;
  const before = project.metadata[name];
  refreshDerivedViews(false);
  changeHistory.noteFieldChange({
    index: null,
    path: [name],
    before,
    after: project.metadata[name],
    controlId: id,
    typing: type === "text",
    announce: false,
  });
  changeHistory.noteTypingHandled();
}

function undoChange() {
  applyHistoryStep(changeHistory.takeUndoStep(), "undo", "Cofnięto zmianę.");
}

function redoChange() {
  applyHistoryStep(changeHistory.takeRedoStep(), "redo", "Ponowiono zmianę.");
}

function applyHistoryStep(step, direction, status) {
  if (!step) {
    return;
  }
  const changedElement = stepAppliers[step.kind](step, direction);
  changeHistory.sealTopStep();
  historyChanged();
  focusInView(changedElement);
  setStatus(status);
}

// Each applier puts the project in the state before ("undo") or after ("redo")
// its step, redraws as the change itself did, and returns what to focus.
const stepAppliers = {
  field: applyFieldStep,
  insert: (step, direction) =>
    direction === "undo" ? takeOutBlock(step.index) : putBackBlock(step, typingFieldOfCard),
  remove: (step, direction) =>
    direction === "undo" ? putBackBlock(step, cardTitle) : takeOutBlock(step.index),
  swap: (step, direction) => {
    swapBlocks(step.index, step.target);
    syncAndRender();
    return cardTitle(direction === "undo" ? step.index : step.target);
  },
  table: (step, direction) => {
    const table = project.blocks[step.index];
    Object.assign(table, structuredClone(direction === "undo" ? step.before : step.after));
    blockCache.forgetBlock(table);
    syncAndRender();
    return cardTitle(step.index);
  },
  replace: (step, direction) => {
    project = JSON.parse(direction === "undo" ? step.before : step.after);
    fillMetadataForm();
    syncAndRender();
    return metadataTitleInput();
  },
};

function applyFieldStep(step, direction) {
  const value = direction === "undo" ? step.before : step.after;
  writeField(step.index, step.path, structuredClone(value));
  const control = fieldControl(step);
  if (step.index === null) {
    fillMetadataForm();
  } else if (control) {
    showFieldValue(control, value);
  }
  refreshDerivedViews(step.announce);
  return control ?? cardTitle(step.index);
}

function fieldControl(step) {
  if (step.controlId === null) {
    return null;
  }
  const scope = step.index === null ? elements.metadataForm : cardAt(step.index);
  return scope?.querySelector(`#${CSS.escape(step.controlId)}`) ?? null;
}

function showFieldValue(control, value) {
  control.value = Array.isArray(value) ? value.join("\n") : String(value ?? "");
  // A stored value that no option holds shows as the first option, as when built.
  if (control instanceof HTMLSelectElement && control.selectedIndex < 0) {
    control.selectedIndex = 0;
  }
}

function takeOutBlock(index) {
  project.blocks.splice(index, 1);
  syncAndRender();
  return elementAfterRemoval(index);
}

function putBackBlock(step, focusOf) {
  project.blocks.splice(step.index, 0, structuredClone(step.block));
  syncAndRender();
  return focusOf(step.index);
}

// ---------------------------------------------------------------------------
// History controls and the unsaved mark

function historyChanged() {
  showHistoryState();
  recoveryCopy.follow();
}

function showHistoryState() {
  elements.undoButton.disabled = !changeHistory.canUndo();
  elements.redoButton.disabled = !changeHistory.canRedo();
  const mark = changeHistory.hasUnsavedChanges() ? "Niezapisane zmiany" : "";
  if (elements.unsavedMark.textContent !== mark) {
    elements.unsavedMark.textContent = mark;
  }
}

// ---------------------------------------------------------------------------
// Focus that follows the work. The cards are rebuilt after every change of
// the list, so focus is put back by position once the new cards stand.

function cardAt(index) {
  return cardList.cardAt(index);
}

function cardTitle(index) {
  return cardAt(index)?.querySelector(".block-title") ?? null;
}

function firstFieldOfCard(index) {
  const card = cardAt(index);
  return (
    card?.querySelector("article > :not(.block-header) :is(input, select, textarea)") ?? cardTitle(index)
  );
}

// Where typing begins in a block: the text of a heading or a paragraph, which
// their forms put after a selector; the first field of any other.
const typingFieldSuffixes = { heading: "-text", paragraph: "-text" };

function typingFieldOfCard(index) {
  const block = project.blocks[index];
  const suffix = Object.hasOwn(typingFieldSuffixes, block?.type) ? typingFieldSuffixes[block.type] : null;
  const textField = suffix && cardAt(index)?.querySelector(`#${CSS.escape(controlId(block, suffix))}`);
  return textField || firstFieldOfCard(index);
}

// The next card, else the previous one, else the first "Dodaj" button.
function elementAfterRemoval(index) {
  const count = project.blocks.length;
  if (count === 0) {
    return document.querySelector("[data-add-block]");
  }
  return cardTitle(Math.min(index, count - 1));
}

// The same move button on the moved card, or its other one once that is disabled.
function moveButtonOf(index, action) {
  const card = cardAt(index);
  const same = card?.querySelector(`[data-action="${action}"]`);
  const other = card?.querySelector(`[data-action="${action === "move-up" ? "move-down" : "move-up"}"]`);
  return same?.disabled ? other : same;
}

function metadataTitleInput() {
  return document.getElementById("document-title");
}

// The field with its label and its card's title in view (focus-in-context.js),
// measured once the cards around it stand at their real heights.
function focusFieldInContext(field) {
  if (!field) {
    return;
  }
  layOutCardsAround(field);
  focusInContext(field);
}

function focusInView(element) {
  if (!element) {
    return;
  }
  layOutCardsAround(element);
  element.focus({ preventScroll: true });
  element.scrollIntoView({ block: "nearest" });
}

// Cards off screen stand at an estimated height until they are first drawn,
// which happens only at the next frame; cards that a scroll brings on screen
// would then take their real height and push the focused element away. So
// the cards that can share the window with the focused one are laid out now.
// A card whose height is known keeps it for as long as it stands.
const shortestCardHeight = 150;

function layOutCardsAround(element) {
  const card = element.closest("#blocks-list > li");
  if (!card) {
    return;
  }
  const cards = elements.blocksList.children;
  const position = Array.prototype.indexOf.call(cards, card);
  const reach = Math.ceil(window.innerHeight / shortestCardHeight);
  const last = Math.min(cards.length - 1, position + reach);
  for (let index = Math.max(0, position - reach); index <= last; index += 1) {
    cards[index].firstElementChild.style.contentVisibility = "visible";
  }
}

function focusAfterRemoval(index) {
  focusInView(elementAfterRemoval(index));
}

function focusMoveButton(index, action) {
  focusInView(moveButtonOf(index, action));
}

// The status set after this is then announced as the news it is.
function focusFirstMetadataField() {
  focusInView(metadataTitleInput());
}

// ---------------------------------------------------------------------------
// Operations that wait for the host. No shortcut fires while one runs.

let operationsRunning = 0;

async function runOperation(operation) {
  operationsRunning += 1;
  try {
    await operation();
  } finally {
    operationsRunning -= 1;
  }
}

const shortcutHandlers = createShortcutHandlers(
  {
    undo: undoChange,
    redo: redoChange,
    newProject: startNewProject,
    openProject: () => runOperation(loadProject),
    saveProject: () => runOperation(saveProject),
    saveHtml: () => runOperation(saveHtmlDocument),
    exportPdf: () => runOperation(exportPdfDocument),
  },
  () => operationsRunning > 0,
);

// ---------------------------------------------------------------------------
// Recovery copy: the offer of a copy found at start

// Restoring is a load that leaves the project unsaved: the copy stays until
// the work is saved.
function restoreRecoveryCopy() {
  const copy = recoveryCopy.takeOffer();
  if (!copy) {
    return;
  }
  const removedCount = replaceWithLoadedProject(copy.project);
  focusFirstMetadataField();
  setStatus(withFormFieldsRemoved("Przywrócono niezapisany projekt.", removedCount));
}

// A copy found at start is the first thing to decide on: its offer takes the
// focus, unless the user has begun somewhere else meanwhile.
function focusRecoveryOffer() {
  const restoreButton = document.getElementById("restore-recovery-button");
  if (restoreButton.closest("[hidden]") === null && document.activeElement === document.body) {
    restoreButton.focus();
  }
}

function discardOfferedRecoveryCopy() {
  if (!recoveryCopy.discardOffer()) {
    return;
  }
  focusFirstMetadataField();
  setStatus("Odrzucono niezapisany projekt.");
}

// ---------------------------------------------------------------------------
// Start-up

function registerHandlers() {
  for (const addButton of document.querySelectorAll("[data-add-block]")) {
    addButton.addEventListener("click", () => addBlock(addButton.dataset.addBlock));
  }
  elements.blocksList.addEventListener("click", handleBlockListClick);
  elements.metadataForm.addEventListener("input", handleMetadataInput);
  keepKeysBeforeClicks();
  document.addEventListener("keydown", shortcutHandlers.handleShortcut, true);
  document.addEventListener("beforeinput", shortcutHandlers.handleHistoryInput, true);
  document.addEventListener("orvelle:window-closing", recoveryCopy.answerWindowClosing);
  const onClick = (id, handler) => document.getElementById(id).addEventListener("click", handler);
  onClick("new-project-button", startNewProject);
  onClick("save-project-button", () => runOperation(saveProject));
  onClick("load-project-button", () => runOperation(loadProject));
  onClick("export-html-button", () => runOperation(saveHtmlDocument));
  onClick("export-pdf-button", () => runOperation(exportPdfDocument));
  onClick("undo-button", undoChange);
  onClick("redo-button", redoChange);
  onClick("restore-recovery-button", restoreRecoveryCopy);
  onClick("discard-recovery-button", discardOfferedRecoveryCopy);
}

registerHandlers();
fillMetadataForm();
syncAndRender(false);
showHistoryState();
// The start ends when the read of a copy left by an earlier run has settled;
// the mark tells whoever drives the page (the tests) that it takes keys now.
recoveryCopy
  .offer()
  .then(focusRecoveryOffer)
  .finally(() => {
    document.documentElement.dataset.recoveryRead = "settled";
  });
