// Benchmark of the page's per-keystroke work: generateHtmlDocument + validateProject on a
// project of 1,000 mixed blocks, next to JSON.stringify of the same project, the cost floor
// of turning that project into one string. Run: nice node bench/page-core.bench.js
import { generateHtmlDocument } from "../src/js/html-generator.js";
import { validateProject } from "../src/js/validator.js";

const BLOCK_COUNT = 1000;
const WARM_UP_ROUNDS = 3;
const ROUNDS = 25;
const CALLS_PER_ROUND = 20;
const GOAL_MS_PER_CALL = 2;
const GOAL_RATIO_TO_JSON = 3;

const SENTENCE =
  'Dostępny dokument ma czytelną strukturę: nagłówki, listy & tabele, a "tekst alternatywny" zastępuje obraz.';

// One block of each type in turn, with texts of everyday length; a few carry characters
// that must be escaped, so the escaping path is measured as well as the fast path.
function makeBlock(index) {
  const id = `block-${index}`;
  switch (index % 8) {
    case 0:
      return {
        id,
        type: "heading",
        level: 1 + (index % 3),
        text: `Rozdział ${index}: wyniki`,
        textAlign: "left",
      };
    case 1:
      return { id, type: "paragraph", text: SENTENCE, textAlign: "left", fontSizePt: 11 };
    case 2:
      return { id, type: "bulleted-list", items: ["  Pierwsza pozycja ", "", "Druga <ważna> pozycja"] };
    case 3:
      return { id, type: "numbered-list", items: ["Krok pierwszy", "Krok drugi", "Krok trzeci"] };
    case 4:
      return {
        id,
        type: "image",
        path: `obrazy/wykres-${index}.png`,
        alt: "Wykres sprzedaży w kwartałach",
        caption: `Rysunek ${index}`,
        textAlign: "center",
      };
    case 5:
      return {
        id,
        type: "link",
        linkType: "url",
        text: "Strona projektu",
        address: `example.org/raport?strona=${index}&format=pdf`,
      };
    case 6:
      return {
        id,
        type: "footnote",
        text: "Dane pochodzą z ankiety z 2025 roku.",
        noteText: "Źródło: opracowanie własne.",
      };
    default:
      return {
        id,
        type: "table",
        caption: "Wyniki",
        columns: ["Kwartał", "Przychód", ""],
        rows: [
          ["I", "120", "uwagi"],
          ["II", "135"],
        ],
      };
  }
}

function makeProject() {
  return {
    metadata: {
      title: "Raport roczny",
      language: "pl",
      author: "Anna Nowak",
      subject: "Wyniki",
      pdfUa: true,
      pdfForms: false,
    },
    blocks: Array.from({ length: BLOCK_COUNT }, (_, index) => makeBlock(index)),
  };
}

function generateAndValidate(project) {
  const html = generateHtmlDocument(project, "./css/print.css");
  validateProject(project);
  return html;
}

function stringify(project) {
  return JSON.stringify(project);
}

// Both results come back as ropes (chains of string pieces), which V8 copies into one
// contiguous string when something first reads the whole text, as showing the preview or
// writing a file does. The "read whole" pair pays that copy inside the measured call.
function readWhole(produce) {
  return (project) => {
    const text = produce(project);
    text.charCodeAt(text.length - 1);
    return text;
  };
}

// The floor of any "read whole" call on this machine: one fresh copy of a finished document
// of the same length, made by joining its two halves. Fresh memory of that size costs far
// more than the copying itself on some virtual machines.
function copyOfDocument(project) {
  const html = generateHtmlDocument(project, "./css/print.css");
  html.charCodeAt(html.length - 1);
  const middle = html.length >> 1;
  const halves = [html.slice(0, middle), html.slice(middle)];
  return () => halves.join("");
}

function timeRound(work, project) {
  const start = process.hrtime.bigint();
  for (let call = 0; call < CALLS_PER_ROUND; call += 1) {
    work(project);
  }
  return Number(process.hrtime.bigint() - start) / 1e6 / CALLS_PER_ROUND;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Rounds of all measured pairs alternate, so that every one of them sees the same load.
function measure(workloads, project) {
  const times = workloads.map(() => []);
  for (let round = 0; round < WARM_UP_ROUNDS + ROUNDS; round += 1) {
    workloads.forEach((work, index) => {
      const msPerCall = timeRound(work, project);
      if (round >= WARM_UP_ROUNDS) {
        times[index].push(msPerCall);
      }
    });
  }
  return times.map(median);
}

function formatRow(name, msPerCall, bytes) {
  const megabytesPerSecond = bytes / 1e6 / (msPerCall / 1e3);
  return `  ${name.padEnd(27)} ${msPerCall.toFixed(3).padStart(7)} ms/call ${megabytesPerSecond.toFixed(0).padStart(5)} MB/s`;
}

function main() {
  const project = makeProject();
  const htmlBytes = Buffer.byteLength(generateAndValidate(project), "utf8");
  const jsonBytes = Buffer.byteLength(stringify(project), "utf8");
  const [generateMs, stringifyMs, generateWholeMs, stringifyWholeMs, copyMs] = measure(
    [
      generateAndValidate,
      stringify,
      readWhole(generateAndValidate),
      readWhole(stringify),
      copyOfDocument(project),
    ],
    project,
  );

  console.log(
    `Node ${process.version}; ${BLOCK_COUNT} blocks; median of ${ROUNDS} rounds of ${CALLS_PER_ROUND} calls`,
  );
  console.log(
    `HTML document ${(htmlBytes / 1024).toFixed(0)} KB, project JSON ${(jsonBytes / 1024).toFixed(0)} KB (UTF-8)`,
  );
  for (const [heading, ownMs, jsonMs] of [
    ["as returned:", generateMs, stringifyMs],
    ["read whole:", generateWholeMs, stringifyWholeMs],
  ]) {
    console.log(heading);
    console.log(formatRow("generate + validate", ownMs, htmlBytes));
    console.log(formatRow("JSON.stringify", jsonMs, jsonBytes));
    console.log(`  ratio ${(ownMs / jsonMs).toFixed(2)}x`);
  }
  console.log(formatRow("one fresh copy of the HTML", copyMs, htmlBytes));
  const met = generateMs < GOAL_MS_PER_CALL && generateMs / stringifyMs <= GOAL_RATIO_TO_JSON;
  console.log(
    `goal for the call (< ${GOAL_MS_PER_CALL} ms, within ${GOAL_RATIO_TO_JSON}x of JSON.stringify): ${met ? "met" : "MISSED"}`,
  );
}

main();
