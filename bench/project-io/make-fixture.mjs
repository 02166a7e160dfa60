// Writes a project file of about 20 MB (40,000 blocks of all eight types in
// turn, Polish text, a few characters that need escaping) in the layout the
// host saves: every member of every block, two-space indentation, no final
// line feed. Deterministic, so every run measures the same file.
//   node make-fixture.mjs <output path> [blocks]
import { writeFileSync } from "node:fs";

import { blockTypeLabels } from "../../src/js/default-project.js";
import { hostBlock } from "../../tests/page/support/projects.js";

const [output, blockCountText = "40000"] = process.argv.slice(2);
const blockCount = Number(blockCountText);

const words = [
  "zażółć",
  "gęślą",
  "jaźń",
  "dokument",
  "dostępny",
  "tabela",
  '"cytat"',
  "akapit",
  "nagłówek",
  "przypis",
  "obraz",
  "łącze",
  "lista",
  "ścieżka\\katalog",
  "wiersz",
  "kolumna",
];
let seed = 7;
function next() {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed;
}
function sentence(count) {
  const picked = [];
  for (let i = 0; i < count; i++) picked.push(words[next() % words.length]);
  return picked.join(" ");
}

const types = Object.keys(blockTypeLabels);
function block(index) {
  const type = types[index % types.length];
  const b = hostBlock({ id: `block-${index}`, type });
  switch (type) {
    case "heading":
      Object.assign(b, { level: 2, text: sentence(5), textAlign: "left" });
      break;
    case "paragraph":
      Object.assign(b, { text: sentence(16) + "\n" + sentence(6), textAlign: "left", fontSizePt: 11 });
      break;
    case "bulleted-list":
    case "numbered-list":
      b.items = [sentence(4), sentence(4), sentence(3), ""];
      break;
    case "image":
      Object.assign(b, {
        path: `/home/ala/Obrazy/zdjęcie-${index}.png`,
        alt: sentence(6),
        caption: sentence(3),
        textAlign: "center",
      });
      break;
    case "link":
      Object.assign(b, {
        linkType: "url",
        text: sentence(4),
        address: `https://example.org/strona/${index}`,
      });
      break;
    case "footnote":
      Object.assign(b, { text: sentence(10), noteText: sentence(6) });
      break;
    case "table":
      Object.assign(b, {
        caption: sentence(4),
        columns: ["Kolumna 1", "Kolumna 2", "Kolumna 3"],
        rows: [
          [sentence(1), sentence(2), "1"],
          [sentence(1), sentence(1), "2"],
          ["", "\t", "3"],
        ],
      });
      break;
  }
  return b;
}

const project = {
  metadata: {
    title: 'Raport "roczny" — test wydajności',
    language: "pl",
    author: "Zespół",
    subject: sentence(5),
    pdfUa: true,
    pdfForms: false,
  },
  blocks: Array.from({ length: blockCount }, (_, i) => block(i)),
};
writeFileSync(output, JSON.stringify(project, null, 2));
