import { test } from "node:test";
import assert from "node:assert/strict";

import { createDefaultProject } from "../../src/js/default-project.js";
import { validateProject } from "../../src/js/validator.js";
import { block, project } from "./support/projects.js";

function heading(level, text = "Nagłówek") {
  return block("heading", { level, text, textAlign: "left" });
}

test("a new project has two errors, no warning, and is not valid", () => {
  assert.deepEqual(validateProject(createDefaultProject()), {
    valid: false,
    errors: ["Tytuł dokumentu jest wymagany.", "Blok 1: nagłówek musi mieć treść."],
    warnings: [],
  });
});

test("every message, with metadata errors first, then each block's errors in rule order", () => {
  const everyRuleBroken = project(
    [
      heading(2, " "),
      block("paragraph", { text: "" }),
      heading(4, "\t"),
      block("image", { path: "x.png", alt: "\u00a0", caption: "" }),
      block("link", { linkType: "url", text: "", address: "" }),
      block("footnote", { text: "\n", noteText: " " }),
      block("table", { caption: "", columns: [], rows: [] }),
      block("table", { caption: "Tabela", columns: ["A", ""], rows: [["1"], ["1", "2"], "x"] }),
      heading(1, ""),
    ],
    { title: "", language: "" },
  );
  assert.deepEqual(validateProject(everyRuleBroken), {
    valid: false,
    errors: [
      "Tytuł dokumentu jest wymagany.",
      "Język dokumentu jest wymagany.",
      "Blok 1: nagłówek musi mieć treść.",
      "Blok 3: nagłówek musi mieć treść.",
      "Blok 3: nagłówek poziomu 4 nie może przeskakiwać z poziomu 2.",
      "Blok 4: obraz musi mieć tekst alternatywny.",
      "Blok 5: łącze musi mieć widoczny tekst.",
      "Blok 5: łącze musi mieć adres.",
      "Blok 6: przypis musi mieć treść główną.",
      "Blok 6: przypis musi mieć treść przypisu.",
      "Blok 7: tabela musi mieć caption.",
      "Blok 7: tabela musi mieć co najmniej jedną kolumnę.",
      "Blok 7: tabela musi mieć co najmniej jeden wiersz.",
      "Blok 8: nagłówek kolumny 2 nie może być pusty.",
      "Blok 8: wiersz 1 musi mieć dokładnie 2 komórek.",
      "Blok 8: wiersz 3 musi mieć dokładnie 2 komórek.",
      "Blok 9: nagłówek musi mieć treść.",
    ],
    warnings: ["Blok 1: pierwszy nagłówek zaczyna się od poziomu H2. Rozważ rozpoczęcie od H1."],
  });
});

test("a complete project is valid, and warnings alone do not make it invalid", () => {
  const complete = project([
    heading(1),
    block("paragraph", { text: "", textAlign: "left", fontSizePt: 11 }),
    block("bulleted-list", { items: [] }),
    block("image", { path: "", alt: "Opis", caption: "" }),
    block("link", { linkType: "email", text: "Napisz", address: "a@b.pl" }),
    block("footnote", { text: "Tekst", noteText: "Przypis" }),
    block("table", { caption: "T", columns: ["A", "B"], rows: [["", ""]] }),
    block("form-field", { label: "", name: "", required: true, options: [] }),
  ]);
  assert.deepEqual(validateProject(complete), { valid: true, errors: [], warnings: [] });
  const startsAtH3 = project([heading(3), heading(1)]);
  assert.deepEqual(validateProject(startsAtH3), {
    valid: true,
    errors: [],
    warnings: ["Blok 1: pierwszy nagłówek zaczyna się od poziomu H3. Rozważ rozpoczęcie od H1."],
  });
});

test("the heading outline: only a step up by more than one level after a heading is an error", () => {
  const skip = (position, level, previous) =>
    `Blok ${position}: nagłówek poziomu ${level} nie może przeskakiwać z poziomu ${previous}.`;
  const firstBelowH1 = (position, level) =>
    `Blok ${position}: pierwszy nagłówek zaczyna się od poziomu H${level}. Rozważ rozpoczęcie od H1.`;
  const cases = [
    [[1, 3], [skip(2, 3, 1)], []],
    [[3, 1], [], [firstBelowH1(1, 3)]],
    [[2, 3], [], [firstBelowH1(1, 2)]],
    [[1, 2, 3, 1, 2], [], []],
    [[1, 3, 1, 3], [skip(2, 3, 1), skip(4, 3, 1)], []],
    [[1, 0, 3], [], [firstBelowH1(3, 3)]],
    [[0, 2], [], [firstBelowH1(2, 2)]],
    [[1, 5, 9], [skip(2, 5, 1), skip(3, 9, 5)], []],
    [[1, "paragraph", 3], [skip(3, 3, 1)], []],
    [[2, "paragraph", 3], [], [firstBelowH1(1, 2)]],
  ];
  for (const [levels, errors, warnings] of cases) {
    const blocks = levels.map((level) =>
      level === "paragraph" ? block("paragraph", { text: "" }) : heading(level),
    );
    assert.deepEqual(
      validateProject(project(blocks)),
      { valid: errors.length === 0, errors, warnings },
      levels.join(","),
    );
  }
});

test("tables: no column and no row, column count zero, and rows that are not lists", () => {
  const cases = [
    [
      { caption: "", columns: [], rows: [] },
      [
        "tabela musi mieć caption.",
        "tabela musi mieć co najmniej jedną kolumnę.",
        "tabela musi mieć co najmniej jeden wiersz.",
      ],
    ],
    [{ caption: "T", columns: [], rows: [[]] }, ["tabela musi mieć co najmniej jedną kolumnę."]],
    [
      { caption: "T", columns: [], rows: [["a"]] },
      ["tabela musi mieć co najmniej jedną kolumnę.", "wiersz 1 musi mieć dokładnie 0 komórek."],
    ],
    [
      { caption: "T", columns: "A", rows: "x" },
      ["tabela musi mieć co najmniej jedną kolumnę.", "tabela musi mieć co najmniej jeden wiersz."],
    ],
    [
      { caption: "T", columns: ["A", , "C"], rows: [["1", "2", "3"], null] },
      ["nagłówek kolumny 2 nie może być pusty.", "wiersz 2 musi mieć dokładnie 3 komórek."],
    ],
    [
      {},
      [
        "tabela musi mieć caption.",
        "tabela musi mieć co najmniej jedną kolumnę.",
        "tabela musi mieć co najmniej jeden wiersz.",
      ],
    ],
  ];
  for (const [fields, messages] of cases) {
    const { errors } = validateProject(project([block("table", fields)]));
    assert.deepEqual(
      errors,
      messages.map((message) => `Blok 1: ${message}`),
      JSON.stringify(fields),
    );
  }
});

test("links and footnotes without an address or a note text, the field missing or blank", () => {
  const cases = [
    ["link", { text: "x", address: "   " }, ["łącze musi mieć adres."]],
    ["link", { text: "x" }, ["łącze musi mieć adres."]],
    ["footnote", { text: "x" }, ["przypis musi mieć treść przypisu."]],
    ["footnote", { text: "x", noteText: "\u2003" }, ["przypis musi mieć treść przypisu."]],
  ];
  for (const [type, fields, messages] of cases) {
    const { errors } = validateProject(project([block(type, fields)]));
    assert.deepEqual(
      errors,
      messages.map((message) => `Blok 1: ${message}`),
      JSON.stringify(fields),
    );
  }
});

test("the validator changes nothing in the project", () => {
  const checked = project([
    heading(2, ""),
    block("table", { caption: "", columns: ["A"], rows: [["1", "2"]] }),
  ]);
  const untouched = structuredClone(checked);
  validateProject(checked);
  assert.deepEqual(checked, untouched);
});
