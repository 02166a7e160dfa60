// The "Kontrola PDF" section of the operations panel: what the check of the PDF
// just exported found, as the host reported it beside the export's message.
// Failed checks come first, then those a person must look at, then the passed
// ones folded away. An item offers a way to the card of each block it is about;
// a failed one says, under its message, what is to be mended and how.

const checkLabels = Object.freeze({
  file: "Plik",
  tagged: "Znaczniki",
  encryption: "Szyfrowanie",
  "pdfua-id": "Deklaracja PDF/UA",
  title: "Tytuł",
  "display-title": "Wyświetlanie tytułu",
  language: "Język",
  headings: "Nagłówki",
  figures: "Obrazy",
  tables: "Tabele",
  lists: "Listy",
  links: "Łącza",
  annotations: "Adnotacje",
  notes: "Przypisy",
  fonts: "Czcionki",
  "tab-order": "Kolejność tabulacji",
  "untagged-content": "Treść poza strukturą",
  text: "Tekst",
  "reading-order": "Kolejność czytania",
  "alt-quality": "Teksty alternatywne",
});

function checkLabel(id) {
  return Object.hasOwn(checkLabels, id) ? checkLabels[id] : id;
}

function pdfCheckSummaryText({ passed, failed, manual }) {
  return `Zaliczone: ${passed}. Niezaliczone: ${failed}. Do sprawdzenia ręcznie: ${manual}.`;
}

// The blocks an item is about, by position; a report without `blocks` names at
// most one, in `block`.
function blockPositions(check) {
  const positions = Array.isArray(check.blocks) ? check.blocks : [check.block];
  return positions.filter(Number.isInteger);
}

// What is to be mended, named as the user finds it: the content of the blocks,
// the metadata panel, the print stylesheet, or beyond the project.
function menderText(mender, positions) {
  switch (mender) {
    case "block":
      if (positions.length === 0) return "treść bloku";
      return `treść ${positions.length === 1 ? "bloku" : "bloków"} ${positions.join(", ")}`;
    case "metadata":
      return "metadane dokumentu";
    case "stylesheet":
      return "arkusz stylów druku (print.css)";
    case "renderer":
      return "program, który utworzył PDF";
    case "file":
      return "plik, u tego, kto go utworzył";
    default:
      return null;
  }
}

function note(className, text) {
  const paragraph = document.createElement("p");
  paragraph.className = className;
  paragraph.textContent = text;
  return paragraph;
}

function goToBlockButton(position, goToBlock) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "small-button";
  button.textContent = `Przejdź do bloku ${position}`;
  button.addEventListener("click", () => goToBlock(position));
  return button;
}

// One list item; `goToBlock(position)` is called by its buttons.
function checkItem(check, goToBlock) {
  const item = document.createElement("li");
  item.className = "pdf-check-item";
  const text = document.createElement("span");
  text.textContent = `${checkLabel(check.id)}: ${check.message}`;
  item.append(text);
  const positions = blockPositions(check);
  for (const position of positions) item.append(" ", goToBlockButton(position, goToBlock));
  const mender = menderText(check.mender, positions);
  if (mender) item.append(note("pdf-check-mender", `Do poprawy: ${mender}.`));
  if (typeof check.advice === "string" && check.advice !== "") {
    item.append(note("pdf-check-advice", check.advice));
  }
  return item;
}

function checkGroup(heading, checks, goToBlock) {
  const group = document.createElement("div");
  group.className = "pdf-check-group";
  const title = document.createElement("h4");
  title.textContent = heading;
  const list = document.createElement("ul");
  list.append(...checks.map((check) => checkItem(check, goToBlock)));
  group.append(title, list);
  return group;
}

function passedGroup(checks, goToBlock) {
  const details = document.createElement("details");
  details.className = "pdf-check-group";
  const summary = document.createElement("summary");
  summary.textContent = `Zaliczone (${checks.length})`;
  const list = document.createElement("ul");
  list.append(...checks.map((check) => checkItem(check, goToBlock)));
  details.append(summary, list);
  return details;
}

// Shows `report` ({ checks, summary }) in `section` and announces its summary
// once through the section's polite live region.
export function showPdfCheckReport(section, report, goToBlock) {
  const withResult = (result) => report.checks.filter((check) => check.result === result);
  const groups = [];
  if (withResult("failed").length > 0)
    groups.push(checkGroup("Niezaliczone", withResult("failed"), goToBlock));
  if (withResult("manual").length > 0) {
    groups.push(checkGroup("Do sprawdzenia ręcznie", withResult("manual"), goToBlock));
  }
  if (withResult("passed").length > 0) groups.push(passedGroup(withResult("passed"), goToBlock));

  const summaryText = pdfCheckSummaryText(report.summary);
  section.querySelector(".pdf-check-summary").textContent = summaryText;
  section.querySelector(".pdf-check-groups").replaceChildren(...groups);
  section.hidden = false;
  section.querySelector(".pdf-check-announcement").textContent = `Kontrola PDF. ${summaryText}`;
}

// Takes the last report away, so that the next one is announced anew.
export function clearPdfCheckReport(section) {
  section.hidden = true;
  section.querySelector(".pdf-check-announcement").textContent = "";
  section.querySelector(".pdf-check-summary").textContent = "";
  section.querySelector(".pdf-check-groups").replaceChildren();
}
