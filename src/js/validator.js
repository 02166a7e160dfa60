// Checks a project against the accessibility rules of the document. Errors block the
// PDF export, warnings do not. The validator only reports; it never changes the project.

// String.prototype.trim removes every Unicode space separator (the no-break space
// included) as well as tabs and line breaks; a missing text counts as blank.
function isBlank(value) {
  return value === undefined || value === null || String(value).trim() === "";
}

function listOrEmpty(value) {
  return Array.isArray(value) ? value : [];
}

function checkMetadata(metadata, result) {
  if (isBlank(metadata.title)) {
    result.errors.push("Tytuł dokumentu jest wymagany.");
  }
  if (isBlank(metadata.language)) {
    result.errors.push("Język dokumentu jest wymagany.");
  }
}

// Block messages name the block by the position that the editor shows on its card.
function blockReport(result, position) {
  const prefix = `Blok ${position}: `;
  return {
    error: (message) => result.errors.push(prefix + message),
    warning: (message) => result.warnings.push(prefix + message),
  };
}

// Only a step up by more than one level breaks the outline; a first heading below H1
// is merely unusual. A previous level of 0 means that no heading counts yet.
function checkHeading(block, previousLevel, report) {
  const level = Number(block.level);
  if (isBlank(block.text)) {
    report.error("nagłówek musi mieć treść.");
  }
  if (previousLevel !== 0 && level - previousLevel > 1) {
    report.error(`nagłówek poziomu ${level} nie może przeskakiwać z poziomu ${previousLevel}.`);
  }
  if (previousLevel === 0 && level > 1) {
    report.warning(`pierwszy nagłówek zaczyna się od poziomu H${level}. Rozważ rozpoczęcie od H1.`);
  }
  return level;
}

function checkImage(block, report) {
  if (isBlank(block.alt)) {
    report.error("obraz musi mieć tekst alternatywny.");
  }
}

function checkLink(block, report) {
  if (isBlank(block.text)) {
    report.error("łącze musi mieć widoczny tekst.");
  }
  if (isBlank(block.address)) {
    report.error("łącze musi mieć adres.");
  }
}

function checkFootnote(block, report) {
  if (isBlank(block.text)) {
    report.error("przypis musi mieć treść główną.");
  }
  if (isBlank(block.noteText)) {
    report.error("przypis musi mieć treść przypisu.");
  }
}

function checkTable(block, report) {
  const columns = listOrEmpty(block.columns);
  const rows = listOrEmpty(block.rows);
  if (isBlank(block.caption)) {
    report.error("tabela musi mieć caption.");
  }
  if (columns.length === 0) {
    report.error("tabela musi mieć co najmniej jedną kolumnę.");
  }
  if (rows.length === 0) {
    report.error("tabela musi mieć co najmniej jeden wiersz.");
  }
  // entries() visits holes of a sparse list too, as missing entries.
  for (const [index, column] of columns.entries()) {
    if (isBlank(column)) {
      report.error(`nagłówek kolumny ${index + 1} nie może być pusty.`);
    }
  }
  for (const [index, row] of rows.entries()) {
    if (!Array.isArray(row) || row.length !== columns.length) {
      report.error(`wiersz ${index + 1} musi mieć dokładnie ${columns.length} komórek.`);
    }
  }
}

// Paragraphs, lists and any other type (the legacy "form-field" included) have no rules.
const blockChecks = {
  image: checkImage,
  link: checkLink,
  footnote: checkFootnote,
  table: checkTable,
};

export function validateProject(project) {
  const result = { valid: false, errors: [], warnings: [] };
  checkMetadata(project.metadata, result);
  let previousHeadingLevel = 0;
  for (const [index, block] of project.blocks.entries()) {
    const report = blockReport(result, index + 1);
    if (block.type === "heading") {
      previousHeadingLevel = checkHeading(block, previousHeadingLevel, report);
    } else if (Object.hasOwn(blockChecks, block.type)) {
      blockChecks[block.type](block, report);
    }
  }
  result.valid = result.errors.length === 0;
  return result;
}
