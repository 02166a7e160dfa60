// Turns a project into one complete, accessible HTML document. The same string is
// previewed, saved and handed to the PDF renderer, so its layout is fixed to the
// character: every line, every run of indentation, and no final line feed.
//
// The document is built by plain string concatenation and nothing is kept between
// calls; a caller that keeps each block's markup between edits hands in its own
// `blockMarkup`, which must answer exactly as renderBlock does.

const SPACES = Array.from({ length: 19 }, (_, width) => " ".repeat(width));

const HTML_SPECIAL_CHARACTER = /[&<>"]/;
const HTML_SPECIAL_CHARACTERS = /[&<>"]/g;
const HTML_ENTITIES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

const TEXT_ALIGNMENTS = new Set(["left", "center", "right"]);
const URI_SCHEME = /^[A-Za-z][A-Za-z0-9+.-]*:/;

function toText(value) {
  if (typeof value === "string") {
    return value;
  }
  return value === undefined || value === null ? "" : String(value);
}

// String.prototype.trim removes every Unicode space separator (the no-break space
// included) as well as tabs and line breaks.
function isBlank(value) {
  return toText(value).trim() === "";
}

function escapeHtml(value) {
  const text = toText(value);
  // Most texts hold none of the four characters: hand them back untouched.
  if (!HTML_SPECIAL_CHARACTER.test(text)) {
    return text;
  }
  // One pass replaces every character exactly once, which is what replacing "&" first
  // and then "<", ">" and '"' gives: no entity made here is escaped again.
  return text.replace(HTML_SPECIAL_CHARACTERS, (character) => HTML_ENTITIES[character]);
}

function normalizeTextAlign(textAlign) {
  return TEXT_ALIGNMENTS.has(textAlign) ? textAlign : "left";
}

function normalizeFontSizePt(fontSizePt) {
  const size = Number(fontSizePt);
  return Number.isFinite(size) && size >= 10 && size <= 14 ? size : 11;
}

function normalizeLinkType(linkType) {
  return linkType === "email" ? "email" : "url";
}

function normalizeItems(items) {
  if (!Array.isArray(items)) {
    return [];
  }
  return items.map((item) => toText(item).trim()).filter((item) => item !== "");
}

// A bare address gets the prefix of its link type; an address that already names
// its scheme (or, for e-mail, its "mailto:") is kept as written. The advisories
// compare link targets in this form, so "example.org" and "https://example.org"
// count as one target.
export function normalizeHref(address, linkType) {
  const trimmed = toText(address).trim();
  if (trimmed === "") {
    return "";
  }
  if (normalizeLinkType(linkType) === "email") {
    return trimmed.toLowerCase().startsWith("mailto:") ? trimmed : "mailto:" + trimmed;
  }
  return URI_SCHEME.test(trimmed) ? trimmed : "https://" + trimmed;
}

// Footnotes are numbered in document order. A later footnote with the same id takes
// over the number, so both of them show the later one.
function buildFootnoteIndex(blocks) {
  const index = new Map();
  let count = 0;
  for (const block of blocks) {
    if (block.type === "footnote") {
      count += 1;
      index.set(block.id, count);
    }
  }
  return index;
}

// An unnamed column still needs a header cell that a screen reader can announce.
// Plain loops rather than Array.from (about a tenth faster on large documents); like
// it they visit every position, the holes of a sparse list included.
function normalizeTableColumns(columns) {
  if (!Array.isArray(columns)) {
    return [];
  }
  const names = [];
  for (let position = 0; position < columns.length; position += 1) {
    names.push(toText(columns[position]).trim() || "Kolumna " + (position + 1));
  }
  return names;
}

// Every row gets exactly one cell per column, so the table stays rectangular.
function normalizeTableRows(rows, columnCount) {
  if (!Array.isArray(rows)) {
    return [];
  }
  const normalized = [];
  for (let position = 0; position < rows.length; position += 1) {
    normalized.push(normalizeTableRow(rows[position], columnCount));
  }
  return normalized;
}

function normalizeTableRow(row, columnCount) {
  const entries = Array.isArray(row) ? row : [];
  const cells = [];
  for (let position = 0; position < columnCount; position += 1) {
    cells.push(toText(entries[position]));
  }
  return cells;
}

// Joins the parts of a whole document by concatenation, not Array.prototype.join: join
// would copy every part into one more large string on each call, and the document is
// copied once more anyway by whoever reads it whole (bench/page-core.bench.js).
function concatenate(parts, separator) {
  let joined = "";
  for (let index = 0; index < parts.length; index += 1) {
    joined += index === 0 ? parts[index] : separator + parts[index];
  }
  return joined;
}

function line(width, text) {
  return SPACES[width] + text + "\n";
}

// Every fragment opens with a line feed, carries its lines, and ends with the
// indentation of the line that its parent continues on.
function fragment(lines, closingWidth) {
  return "\n" + lines + SPACES[closingWidth];
}

// Every block except the table sits in the same section. Its wrapper, a fragment of its
// own (opening line feed, closing run of six spaces), is made once rather than per block.
const SECTION_OPENING = "\n" + line(8, '<section class="content-block">');
const SECTION_CLOSING = line(8, "</section>") + SPACES[6];

function contentSection(lines) {
  return SECTION_OPENING + lines + SECTION_CLOSING;
}

function renderHeading(block) {
  // The level is written as it is; escaping keeps a level that is not a number inert.
  const level = escapeHtml(block.level);
  const align = normalizeTextAlign(block.textAlign);
  return line(10, `<h${level} style="text-align: ${align};">${escapeHtml(block.text)}</h${level}>`);
}

function renderParagraph(block) {
  const size = normalizeFontSizePt(block.fontSizePt);
  const align = normalizeTextAlign(block.textAlign);
  return line(10, `<p style="font-size: ${size}pt; text-align: ${align};">${escapeHtml(block.text)}</p>`);
}

function renderList(tag, items) {
  const entries = normalizeItems(items).map((item) => `<li>${escapeHtml(item)}</li>`);
  return line(10, `<${tag}>`) + line(12, entries.join("")) + line(10, `</${tag}>`);
}

function renderImage(block) {
  const caption = isBlank(block.caption) ? "" : `<figcaption>${escapeHtml(block.caption)}</figcaption>`;
  return (
    line(10, `<figure style="text-align: ${normalizeTextAlign(block.textAlign)};">`) +
    line(12, `<img src="${escapeHtml(block.path)}" alt="${escapeHtml(block.alt)}" />`) +
    line(12, caption) +
    line(10, "</figure>")
  );
}

function renderLink(block) {
  const target = normalizeHref(block.address, block.linkType);
  return line(10, `<p><a href="${escapeHtml(target)}">${escapeHtml(block.text)}</a></p>`);
}

// The mark stands on its own line, so the rendered mark follows the text after one space.
function renderFootnoteReference(block, number) {
  return (
    line(10, "<p>") +
    line(12, escapeHtml(block.text)) +
    line(12, `<sup aria-label="${number}, przypis dolny">${number}</sup>`) +
    line(10, "</p>")
  );
}

function renderTableRow(cells) {
  const cellMarkup = cells.map((cell) => `<td>${escapeHtml(cell)}</td>`).join("");
  return fragment(line(16, "<tr>") + line(18, cellMarkup) + line(16, "</tr>"), 14);
}

// The table's section is indented less than the other blocks' sections and returns to
// two spaces instead of six. The document's layout is fixed to the character, so this
// asymmetry is kept.
function renderTable(block) {
  const columns = normalizeTableColumns(block.columns);
  const rows = normalizeTableRows(block.rows, columns.length);
  const headerCells = columns.map((column) => `<th scope="col">${escapeHtml(column)}</th>`).join("");
  return fragment(
    line(4, '<section class="content-block table-block">') +
      line(6, "<table>") +
      line(8, `<caption>${escapeHtml(block.caption)}</caption>`) +
      line(8, "<thead>") +
      line(10, "<tr>") +
      line(12, headerCells) +
      line(10, "</tr>") +
      line(8, "</thead>") +
      line(8, "<tbody>") +
      line(10, rows.map(renderTableRow).join("")) +
      line(8, "</tbody>") +
      line(6, "</table>") +
      line(4, "</section>"),
    2,
  );
}

// The markup of one block; footnotes need their number from `footnoteIndex`.
export function renderBlock(block, footnoteIndex) {
  switch (block.type) {
    case "heading":
      return contentSection(renderHeading(block));
    case "paragraph":
      return contentSection(renderParagraph(block));
    case "bulleted-list":
      return contentSection(renderList("ul", block.items));
    case "numbered-list":
      return contentSection(renderList("ol", block.items));
    case "image":
      return contentSection(renderImage(block));
    case "link":
      return contentSection(renderLink(block));
    case "footnote":
      return contentSection(renderFootnoteReference(block, footnoteIndex.get(block.id)));
    case "table":
      return renderTable(block);
    default:
      // The legacy "form-field" and unknown types have no markup.
      return "";
  }
}

function renderFootnoteNote(block, number) {
  return fragment(
    line(14, "<li>") +
      line(16, '<p class="footnote-text">') +
      line(18, `${number}. ${escapeHtml(block.noteText)}`) +
      line(16, "</p>") +
      line(14, "</li>"),
    12,
  );
}

function renderFootnotesSection(blocks, footnoteIndex) {
  const footnotes = blocks.filter((block) => block.type === "footnote");
  if (footnotes.length === 0) {
    return "";
  }
  const notes = footnotes.map((block) => renderFootnoteNote(block, footnoteIndex.get(block.id)));
  return fragment(
    line(4, '<footer class="content-block footnotes" aria-labelledby="footnotes-heading">') +
      line(6, '<h2 id="footnotes-heading">Przypisy</h2>') +
      line(6, "<ol>") +
      line(8, concatenate(notes, "")) +
      line(6, "</ol>") +
      line(4, "</footer>"),
    2,
  );
}

function optionalMeta(name, content) {
  return isBlank(content) ? "" : `<meta name="${name}" content="${escapeHtml(content)}" />`;
}

export function generateHtmlDocument(project, printCssPath = "./css/print.css", markupOfBlock = renderBlock) {
  const { metadata, blocks } = project;
  const footnoteIndex = buildFootnoteIndex(blocks);
  const blockMarkup = concatenate(
    blocks.map((block) => markupOfBlock(block, footnoteIndex)),
    "\n",
  );
  return (
    line(0, "<!doctype html>") +
    line(0, `<html lang="${escapeHtml(metadata.language)}">`) +
    line(2, "<head>") +
    line(4, '<meta charset="utf-8" />') +
    line(4, '<meta name="viewport" content="width=device-width, initial-scale=1" />') +
    line(4, `<title>${escapeHtml(metadata.title)}</title>`) +
    line(4, optionalMeta("author", metadata.author)) +
    line(4, optionalMeta("subject", metadata.subject)) +
    line(4, `<link rel="stylesheet" href="${escapeHtml(printCssPath)}" />`) +
    line(2, "</head>") +
    line(2, "<body>") +
    line(4, "<main>") +
    line(6, blockMarkup) +
    line(6, renderFootnotesSection(blocks, footnoteIndex)) +
    line(4, "</main>") +
    line(2, "</body>") +
    "</html>"
  );
}
