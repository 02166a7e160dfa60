// Makes the benchmark's PDF: a project of 1,000 blocks of every type in turn,
// rendered by the stand-in Prince (WeasyPrint) as an export would, 129 A4
// pages. Also a short project of ten blocks, the size of a typical export,
// with the document and stylesheet the export hands to the renderer, for the
// check's share of an export.
//   node make-fixture.mjs OUTPUT_DIR
import { copyFileSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { generateHtmlDocument } from "../../src/js/html-generator.js";
import { placePicture, renderWithStandIn, repoDir } from "../../tests/pdf_check/support/producers.js";

const out = process.argv[2];
mkdirSync(out, { recursive: true });

const words = "raport sprzedaż wynik kwartał zespół klient umowa termin budżet plan".split(" ");
const sentence = (n, length) =>
  Array.from({ length }, (_, i) => words[(n * 7 + i * 3) % words.length]).join(" ") + ".";

function block(n) {
  const id = `b${n}`;
  switch (n % 8) {
    case 0:
      return { id, type: "heading", level: n % 16 === 0 ? 1 : 2, text: `Rozdział ${n}`, textAlign: "left" };
    case 1:
      return { id, type: "paragraph", text: sentence(n, 14), textAlign: "left", fontSizePt: 11 };
    case 2:
      return { id, type: "bulleted-list", items: [sentence(n, 3), sentence(n + 1, 4)] };
    case 3:
      return { id, type: "numbered-list", items: [sentence(n, 2), sentence(n + 2, 3), sentence(n + 3, 2)] };
    case 4:
      return {
        id,
        type: "image",
        path: "IMAGE",
        alt: `Wykres ${n}`,
        caption: `Rysunek ${n}`,
        textAlign: "left",
      };
    case 5:
      return { id, type: "link", linkType: "url", text: `Strona ${n}`, address: `example.org/${n}` };
    case 6:
      return { id, type: "footnote", text: sentence(n, 5), noteText: `Źródło ${n}` };
    default:
      return {
        id,
        type: "table",
        caption: `Tabela ${n}`,
        columns: ["Rok", "Kwota"],
        rows: [["2024", `${n}`]],
      };
  }
}

function project(count) {
  const metadata = { title: "Raport", language: "pl", author: "", subject: "", pdfUa: true, pdfForms: false };
  return { metadata, blocks: Array.from({ length: count }, (_, n) => block(n)) };
}

for (const [name, count] of [
  ["long", 1000],
  ["short", 10],
]) {
  const made = placePicture(project(count), out);
  writeFileSync(join(out, `${name}.json`), JSON.stringify(made));
  renderWithStandIn(made, join(out, `${name}.pdf`));
}

const short = placePicture(project(10), out);
writeFileSync(join(out, "short.html"), generateHtmlDocument(short, "./css/print.css"));
copyFileSync(join(repoDir, "src", "css", "print.css"), join(out, "print.css"));
