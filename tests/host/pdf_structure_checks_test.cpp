// The checks of the structure tree, each on elements built by hand: every way
// to fail, the conforming shapes beside them, and the block that a failure
// found with a project points to.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "pdf_check/list_check.hpp"
#include "pdf_check/structure_checks.hpp"
#include "pdf_check/table_check.hpp"
#include "pdf_facts_builder.hpp"

namespace orvelle::pdf_check {
namespace {

using testing_support::block_of;
using testing_support::FactsBuilder;
using testing_support::project_of;

// This is one scenario. `build` adds to the conforming starting file, and the message is matched
// with std::regex_search, so parentheses are escaped. `block` is the first block the item points
// to, and nullopt demands that it points to none.
struct Case {
  const char* what;
  std::function<void(FactsBuilder&)> build;
  Verdict verdict;
  const char* message;  // a pattern the message must hold
  std::optional<std::size_t> block = std::nullopt;
  std::optional<Mender> mender = std::nullopt;  // checked when given
};

// Each case starts from a fresh FactsBuilder, so no element or annotation carries over between
// cases; the same project, if any, is passed to every case.
void expect_cases(CheckItem (*check)(const CheckInput&), const std::vector<Case>& cases,
                  const Project* project = nullptr) {
  for (const auto& [what, build, verdict, message, block, mender] : cases) {
    FactsBuilder built;
    build(built);
    const auto item = built.run(check, project);
    EXPECT_EQ(item.verdict, verdict) << what << ": " << item.message;
    EXPECT_TRUE(std::regex_search(item.message, std::regex(message))) << what << ": " << item.message;
    // Block numbers count the project's blocks from 1. A target behind one paragraph is expected
    // as 2, and a lone link as 1.
    const auto first = item.blocks.empty() ? std::nullopt : std::optional(item.blocks.front());
    EXPECT_EQ(first, block) << what;
    if (mender) {
      EXPECT_EQ(item.mender, mender) << what;
    }
  }
}

// Headings of these types, one after another under the document, on a page
// that shows their text.
std::function<void(FactsBuilder&)> headings(std::vector<const char*> types) {
  // The types are captured by value, so the returned builder can run after the argument is gone.
  // Each heading holds one piece of content of its own.
  return [types](FactsBuilder& b) {
    for (const auto* type : types) b.element(type, b.document);
    b.pages_show("RozdziałRozdziałRozdział");
  };
}

Block heading(unsigned level) {
  auto block = block_of("heading");
  // The project stores the level as a byte, and the text matches the word the page shows.
  block.level = static_cast<std::uint8_t>(level);
  block.text = "Rozdział";
  return block;
}

TEST(StructureChecks, Headings) {
  expect_cases(check_headings,
               {
                   {"H1 H2 H3 H2", headings({"H1", "H2", "H3", "H2"}), Verdict::Passed, "liczba: 4"},
                   {"only unnumbered, one to a section",
                    [](FactsBuilder& b) {
                      // Each H gets its own Sect with no content of its own. The message still
                      // reads "liczba: 0", so unnumbered H elements are left out of the count.
                      for (int i = 0; i < 2; ++i) b.element("H", b.element("Sect", b.document, 0));
                    },
                    Verdict::Passed, "liczba: 0"},
                   {"a first heading below H1", headings({"H2", "H3"}), Verdict::Failed,
                    "Pierwszy nagłówek dokumentu ma poziom H2, więc"},
                   {"a skipped level", headings({"H1", "H2", "H4"}), Verdict::Failed,
                    "Nagłówek H4 \\(nr 3\\) przeskakuje poziom: poprzedni to H2"},
                   {"numbered and unnumbered", headings({"H1", "H"}), Verdict::Failed, "miesza nagłówki"},
                   {"two H in one section",
                    [](FactsBuilder& b) {
                      // Two H elements under one Sect fail, although the same two in separate
                      // Sects pass.
                      const auto section = b.element("Sect", b.document);
                      b.element("H", section);
                      b.element("H", section);
                    },
                    Verdict::Failed, "Element Sect \\(strona 1\\) ma więcej niż jeden nagłówek H"},
               });
  // A file made from a project whose first heading is H2 fails at that block.
  const auto starts_at_h2 = project_of({block_of("paragraph"), heading(2), heading(3)});
  // The file agrees with the project here, so the failure lies in the project itself: it points to
  // block 2 with Mender::Block.
  expect_cases(check_headings,
               {{"the project's own H2", headings({"H2", "H3"}), Verdict::Failed, "H2", 2, Mender::Block}},
               &starts_at_h2);
  const auto two = project_of({heading(1), heading(2)});
  // The project has H1 then H2. A second H1 is a wrong level in the file (Mender::Renderer), and a
  // missing H2 points at block 2. An extra H2 is expected with no block to point at.
  expect_cases(check_headings,
               {
                   {"a level unlike the project's", headings({"H1", "H1"}), Verdict::Failed,
                    "ma w pliku poziom H1, a w projekcie H2", 2, Mender::Renderer},
                   {"a heading missing", headings({"H1"}), Verdict::Failed, "brakuje nagłówka H2", 2},
                   {"a heading too many", headings({"H1", "H2", "H2"}), Verdict::Failed, "więcej nagłówków"},
               },
               &two);
}

// A Formula needs Alt like an image but is left out of the count: the passing formula case reads
// "liczba: 0". ActualText may stand in for Alt, but a blank one fails.
TEST(StructureChecks, Figures) {
  expect_cases(
      check_figures,
      {
          {"a Figure with Alt holding its image",
           [](FactsBuilder& b) {
             const auto figure = b.element("Figure", b.document);
             b[figure].alt = "Wykres";
             b.image(figure);
           },
           Verdict::Passed, "liczba: 1"},
          {"an image inside a Figure's Span",
           [](FactsBuilder& b) {
             // The Figure has no content of its own, yet the image painted for its Span child
             // still counts as the Figure's.
             const auto figure = b.element("Figure", b.document, 0);
             b[figure].alt = "Wykres";
             b.image(b.element("Span", figure));
           },
           Verdict::Passed, "liczba: 1"},
          {"without Alt", [](FactsBuilder& b) { b.element("Figure", b.document); }, Verdict::Failed,
           "Obraz nr 1 \\(strona 1\\) nie ma tekstu alternatywnego"},
          {"an empty ActualText", [](FactsBuilder& b) { b[b.element("Figure", b.document)].actual_text = " "; },
           Verdict::Failed, "pusty tekst zastępczy \\(ActualText\\).*nic do przeczytania"},
          {"ActualText in place of Alt",
           [](FactsBuilder& b) { b[b.element("Figure", b.document)].actual_text = "Logo"; }, Verdict::Passed,
           "liczba: 1"},
          {"a Figure holding nothing, its image an artifact",
           [](FactsBuilder& b) { b[b.element("Figure", b.document, 0)].alt = "Wykres"; }, Verdict::Failed,
           "element Figure nie obejmuje obrazu"},
          {"a formula without Alt", [](FactsBuilder& b) { b.element("Formula", b.document); }, Verdict::Failed,
           "Wzór nr 1 \\(strona 1\\) nie ma tekstu alternatywnego"},
          {"a formula with Alt", [](FactsBuilder& b) { b[b.element("Formula", b.document)].alt = "a kwadrat"; },
           Verdict::Passed, "liczba: 0"},
          {"an image painted as a paragraph's", [](FactsBuilder& b) { b.image(b.element("P", b.document)); },
           Verdict::Failed, "Obraz na stronie 1 należy do elementu P, a nie do rysunku \\(Figure\\)"},
      });
  // The project's image has Alt "Wykres". When the file paints an image under a P, the message
  // names the image by that Alt and points to block 2 for the renderer.
  auto picture = block_of("image");
  picture.alt = "Wykres";
  const auto project = project_of({block_of("paragraph"), picture});
  expect_cases(check_figures,
               {{"the image block without its Figure", [](FactsBuilder& b) { b.image(b.element("P", b.document)); },
                 Verdict::Failed, "opisu obrazu „Wykres”", 2, Mender::Renderer}},
               &project);
}

// A table under the document: its rows of cells, each row given by the types of
// its cells.
std::size_t table(FactsBuilder& b, std::vector<std::vector<const char*>> rows, std::size_t parent) {
  // The table and its rows have no content of their own, each cell has one piece, and only TH
  // cells get a Scope. Rows follow in order under the table and cells in order under each row,
  // which later tests index as elements[elements[t].children[r]].children[c].
  const auto made = b.element("Table", parent, 0);
  for (const auto& cells : rows) {
    const auto row = b.element("TR", made, 0);
    for (const auto* cell : cells) b[b.element(cell, row)].cell.has_scope = std::string(cell) == "TH";
  }
  return made;
}

// The passing shapes are rows straight in a table, and THead and TBody with a Caption after them.
// Each failing shape breaks one rule of placement or count.
TEST(StructureChecks, TableStructure) {
  expect_cases(
      check_tables,
      {
          {"TH and TD rows",
           [](FactsBuilder& b) {
             table(b, {{"TH", "TH"}, {"TD", "TD"}}, b.document);
           },
           Verdict::Passed, "liczba: 1"},
          {"sections and a caption last",
           [](FactsBuilder& b) {
             const auto made = b.element("Table", b.document, 0);
             const auto head = b.element("THead", made, 0);
             b[b.element("TH", b.element("TR", head, 0))].cell.has_scope = true;
             b.element("TD", b.element("TR", b.element("TBody", made, 0), 0));
             b.element("Caption", made);
           },
           Verdict::Passed, "liczba: 1"},
          {"a paragraph in a table", [](FactsBuilder& b) { b.element("P", table(b, {{"TD"}}, b.document)); },
           Verdict::Failed, "Tabela \\(Table, strona 1\\) zawiera element P"},
          {"a row outside a table", [](FactsBuilder& b) { b.element("TD", b.element("TR", b.document, 0)); },
           Verdict::Failed, "Wiersz tabeli \\(TR, strona 1\\) stoi poza tabelą, w elemencie Document"},
          {"a cell straight in a table", [](FactsBuilder& b) { b.element("TD", b.element("Table", b.document, 0)); },
           Verdict::Failed, "Tabela \\(Table, strona 1\\) zawiera element TD"},
          {"a cell in a division", [](FactsBuilder& b) { b.element("TD", b.element("Div", b.document, 0)); },
           Verdict::Failed, "Komórka tabeli \\(TD, strona 1\\) stoi poza wierszem tabeli \\(TR\\), w elemencie Div"},
          {"a section outside a table", [](FactsBuilder& b) { b.element("TBody", b.document, 0); }, Verdict::Failed,
           "Część tabeli \\(TBody, strona 1\\) stoi poza tabelą"},
          {"two heads",
           [](FactsBuilder& b) {
             const auto made = b.element("Table", b.document, 0);
             for (int i = 0; i < 2; ++i) b.element("TD", b.element("TR", b.element("THead", made, 0), 0));
           },
           Verdict::Failed, "więcej niż jeden nagłówek THead"},
          {"two feet",
           [](FactsBuilder& b) {
             const auto made = b.element("Table", b.document, 0);
             for (int i = 0; i < 2; ++i) b.element("TD", b.element("TR", b.element("TFoot", made, 0), 0));
           },
           Verdict::Failed, "więcej niż jedną stopkę TFoot"},
          {"a caption between rows",
           [](FactsBuilder& b) {
             // A Caption after the first row, followed by one more row, leaves the caption in the
             // middle of the rows.
             const auto made = table(b, {{"TD"}}, b.document);
             b.element("Caption", made);
             b.element("TD", b.element("TR", made, 0));
           },
           Verdict::Failed, "ma podpis \\(Caption\\) w środku"},
          {"no rows", [](FactsBuilder& b) { b.element("Caption", b.element("Table", b.document, 0)); }, Verdict::Failed,
           "Tabela nr 1 \\(strona 1\\) nie ma wierszy"},
          {"a nested table's rows are its own",
           [](FactsBuilder& b) {
             // The inner table goes in the first cell of the outer table's first row. Its one
             // column of three rows is not mixed with the outer two-by-two, so both tables pass
             // and the count is 2.
             const auto outer = table(b, {{"TD", "TD"}, {"TD", "TD"}}, b.document);
             table(b, {{"TD"}, {"TD"}, {"TD"}}, b.facts.elements[b.facts.elements[outer].children[0]].children[0]);
           },
           Verdict::Passed, "liczba: 2"},
      });
}

TEST(StructureChecks, TableLayout) {
  // Spans set on the cell at [row][cell].
  const auto spans = [](std::vector<std::vector<const char*>> rows, std::size_t row, std::size_t cell,
                        long long row_span, long long column_span) {
    // Builds the table, then sets both spans on the cell at [row][cell]. `rows` and the numbers
    // are captured by value.
    return [=](FactsBuilder& b) {
      const auto made = table(b, rows, b.document);
      auto& target = b[b.facts.elements[b.facts.elements[made].children[row]].children[cell]].cell;
      target.row_span = row_span;
      target.column_span = column_span;
    };
  };
  // Worked widths: in {{TD,TD},{TD}}, a row span of 2 on the first cell fills row 2 to two
  // columns. In {{TD},{TD,TD}}, a column span of 2 makes row 1 two wide. Without spans,
  // {{TD,TD},{TD}} leaves row 2 one wide. In {{TD,TD},{TD,TD}}, a column span of 2 on row 2's
  // second cell makes it 1 + 2 = 3. Spans of 0 and of 2^40 are both reported as impossible.
  expect_cases(check_tables,
               {
                   {"a row span that fits", spans({{"TD", "TD"}, {"TD"}}, 0, 0, 2, 1), Verdict::Passed, "liczba: 1"},
                   {"a column span that fits", spans({{"TD"}, {"TD", "TD"}}, 0, 0, 1, 2), Verdict::Passed, "liczba: 1"},
                   {"rows of unequal width",
                    [](FactsBuilder& b) {
                      table(b, {{"TD", "TD"}, {"TD"}}, b.document);
                    },
                    Verdict::Failed, "ma w wierszu 2 kolumn 1, a w wierszach wyżej 2"},
                   {"a row span past the last row", spans({{"TD"}, {"TD"}}, 1, 0, 2, 1), Verdict::Failed,
                    "poniżej ostatniego wiersza"},
                   {"a column span too wide", spans({{"TD", "TD"}, {"TD", "TD"}}, 1, 1, 1, 2), Verdict::Failed,
                    "ma w wierszu 2 kolumn 3"},
                   {"a span of nothing", spans({{"TD"}}, 0, 0, 0, 1), Verdict::Failed, "niemożliwym rozpięciu"},
                   {"a span wider than any table", spans({{"TD"}}, 0, 0, 1, 1LL << 40), Verdict::Failed,
                    "niemożliwym rozpięciu"},
               });
}

TEST(StructureChecks, TableHeaders) {
  // Header cells named by ID from every data cell, without Scope.
  const auto by_ids = [](const char* named) {
    // The TH drops its Scope and gets the ID "naglowek", and the TD's Headers lists `named`. The
    // case therefore passes only when `named` is that ID.
    return [=](FactsBuilder& b) {
      const auto made = table(b, {{"TH"}, {"TD"}}, b.document);
      auto& header = b[b.facts.elements[b.facts.elements[made].children[0]].children[0]];
      header.cell.has_scope = false;
      header.id = "naglowek";
      auto& data = b[b.facts.elements[b.facts.elements[made].children[1]].children[0]].cell;
      data.has_headers = true;
      data.headers = {named};
    };
  };
  expect_cases(check_tables,
               {
                   {"headers named by ID", by_ids("naglowek"), Verdict::Passed, "liczba: 1"},
                   {"a header ID no cell has", by_ids("brak"), Verdict::Failed, "„brak”, a żadna komórka nie ma"},
                   {"neither Scope nor Headers",
                    [](FactsBuilder& b) {
                      // With its Scope removed and no Headers on the data cell, the header cell is
                      // tied to no data cell.
                      const auto made = table(b, {{"TH"}, {"TD"}}, b.document);
                      b[b.facts.elements[b.facts.elements[made].children[0]].children[0]].cell.has_scope = false;
                    },
                    Verdict::Failed, "bez zakresu \\(Scope\\)"},
               });
  // The project's table is its second block, and messages name it by its caption.
  auto sales = block_of("table");
  sales.caption = "Sprzedaż";
  const auto project = project_of({block_of("paragraph"), sales});
  // An empty file misses the table altogether. A failure in the file's only table is laid at block
  // 2. A table with no Caption element misses the project's caption.
  expect_cases(check_tables,
               {
                   {"the table block missing", [](FactsBuilder&) {}, Verdict::Failed,
                    "Tabela „Sprzedaż” nie jest w pliku tabelą", 2, Mender::Renderer},
                   {"a fault of the file's only table points to the project's",
                    [](FactsBuilder& b) {
                      const auto made = table(b, {{"TH"}, {"TD"}}, b.document);
                      b[b.facts.elements[b.facts.elements[made].children[0]].children[0]].cell.has_scope = false;
                    },
                    Verdict::Failed, "bez zakresu", 2, Mender::Renderer},
                   {"its caption not a Caption", [](FactsBuilder& b) { table(b, {{"TD"}}, b.document); },
                    Verdict::Failed, "nie jest w pliku jej podpisem \\(Caption\\)", 2},
               },
               &project);
}

// A list with these children (an "LI" holds an LBody).
std::size_t list(FactsBuilder& b, std::vector<const char*> children, std::size_t parent) {
  // The list and each child have no content of their own. An LI gets an LBody with one piece, and
  // other types stay empty.
  const auto made = b.element("L", parent, 0);
  for (const auto* type : children) {
    const auto child = b.element(type, made, 0);
    if (std::string(type) == "LI") b.element("LBody", child);
  }
  return made;
}

// The passing shapes include a Caption before the items, an L straight inside an L, an LI with
// content and no LBody, and an LI with only an Lbl. An LBody with no parent is reported as
// standing at the top of the structure.
TEST(StructureChecks, Lists) {
  expect_cases(
      check_lists,
      {
          {"items with a caption first",
           [](FactsBuilder& b) {
             list(b, {"Caption", "LI", "LI"}, b.document);
           },
           Verdict::Passed, "liczba: 1"},
          {"a list nested straight in a list", [](FactsBuilder& b) { list(b, {"LI"}, list(b, {"LI"}, b.document)); },
           Verdict::Passed, "liczba: 2"},
          {"an item holding its content itself",
           [](FactsBuilder& b) { b.element("LI", b.element("L", b.document, 0)); }, Verdict::Passed, "liczba: 1"},
          {"an item with a label",
           [](FactsBuilder& b) { b.element("Lbl", b.element("LI", list(b, {}, b.document), 0)); }, Verdict::Passed,
           "liczba: 1"},
          {"a caption after items",
           [](FactsBuilder& b) {
             list(b, {"LI", "Caption"}, b.document);
           },
           Verdict::Failed, "podpis \\(Caption\\) po pozycjach"},
          {"a paragraph among items",
           [](FactsBuilder& b) {
             list(b, {"LI", "P"}, b.document);
           },
           Verdict::Failed, "element P w miejscu pozycji \\(LI\\)"},
          {"a Span beside LBody",
           [](FactsBuilder& b) {
             const auto made = list(b, {"LI"}, b.document);
             // children[0] is the LI, so the Span lands beside its LBody.
             b.element("Span", b.facts.elements[made].children[0]);
           },
           Verdict::Failed, "pozycję z elementem Span"},
          {"an item outside a list", [](FactsBuilder& b) { b.element("LI", b.document); }, Verdict::Failed,
           "Pozycja listy \\(LI, strona 1\\) stoi poza listą, w elemencie Document"},
          {"a label outside an item", [](FactsBuilder& b) { b.element("Lbl", b.element("P", b.document)); },
           Verdict::Failed,
           "Etykieta pozycji listy \\(Lbl, strona 1\\) stoi poza pozycją listy \\(LI\\), w elemencie P"},
          {"a body at the top", [](FactsBuilder& b) { b.element("LBody", std::nullopt); }, Verdict::Failed,
           "Treść pozycji listy \\(LBody, strona 1\\) stoi poza pozycją listy \\(LI\\), na szczycie struktury"},
      });
  auto items = block_of("bulleted-list");
  // The blank third item does not count: two LIs match the project, and one LI is reported against
  // 2 written items.
  items.items = {"Jeden", "Dwa", " "};
  const auto project = project_of({block_of("paragraph"), items});
  expect_cases(check_lists,
               {
                   {"as many items as written",
                    [](FactsBuilder& b) {
                      list(b, {"LI", "LI"}, b.document);
                    },
                    Verdict::Passed, "jak w projekcie"},
                   {"an item fewer", [](FactsBuilder& b) { list(b, {"LI"}, b.document); }, Verdict::Failed,
                    "Lista ma w pliku 1 pozycji, a w projekcie 2", 2, Mender::Renderer},
                   {"no list", [](FactsBuilder&) {}, Verdict::Failed, "Lista nie jest w pliku listą", 2},
               },
               &project);
}

// The arguments are the subtype, whether Contents is present, the type of the element the
// annotation belongs to (empty for none, which the checks report as outside), and, when given,
// that element's index.
Annotation annotation(const char* subtype, bool has_contents, std::string parent_type,
                      std::optional<std::size_t> parent = std::nullopt) {
  return {subtype, 0, has_contents, false, std::move(parent_type), parent};
}

TEST(StructureChecks, LinksAndOtherAnnotations) {
  // Replaces the file's annotations with these and adds no structure elements.
  const auto with = [](std::vector<Annotation> annotations) {
    return [annotations](FactsBuilder& b) { b.facts.annotations = annotations; };
  };
  // A hidden link fails check_links, while a hidden Text note passes check_annotations and is left
  // out of its count.
  auto hidden = annotation("Link", true, "Link");
  hidden.hidden = true;
  expect_cases(
      check_links,
      {
          {"a described link in a Link", with({annotation("Link", true, "Link")}), Verdict::Passed, "liczba: 1"},
          {"outside any Link", with({annotation("Link", true, "")}), Verdict::Failed, "nie należy do elementu Link"},
          {"undescribed", with({annotation("Link", false, "Link")}), Verdict::Failed, "nie ma opisu \\(Contents\\)"},
          {"described by its Link element's Alt",
           [](FactsBuilder& b) {
             // The annotation lacks Contents but points at element `link`, whose Alt then
             // describes it.
             const auto link = b.element("Link", b.document);
             b[link].alt = "Strona projektu";
             b.facts.annotations = {annotation("Link", false, "Link", link)};
           },
           Verdict::Passed, "liczba: 1"},
          {"hidden", with({hidden}), Verdict::Failed, "jest ukryte"},
      });
  auto note = annotation("Text", false, "Annot");
  note.hidden = true;
  // check_annotations counts neither a Link annotation, a Popup nor a hidden note. A Widget in
  // Form passes without Contents, while a TrapNet fails.
  expect_cases(
      check_annotations,
      {
          {"no annotation but links", with({annotation("Link", false, "")}), Verdict::Passed, "liczba: 0"},
          {"a described note", with({annotation("Text", true, "Annot")}), Verdict::Passed, "liczba: 1"},
          {"a note whose element has Alt",
           [](FactsBuilder& b) {
             const auto annot = b.element("Annot", b.document);
             b[annot].alt = "Uwaga redaktora";
             b.facts.annotations = {annotation("Text", false, "Annot", annot)};
           },
           Verdict::Passed, "liczba: 1"},
          {"an undescribed note", with({annotation("Text", false, "Annot")}), Verdict::Failed,
           "Adnotacja Text \\(strona 1\\) nie ma opisu"},
          {"a note outside Annot", with({annotation("Text", true, "Span")}), Verdict::Failed,
           "nie należy do elementu Annot"},
          {"a hidden note", with({note}), Verdict::Passed, "liczba: 0"},
          {"a pop-up", with({annotation("Popup", false, "")}), Verdict::Passed, "liczba: 0"},
          {"a form field outside Form", with({annotation("Widget", true, "Span")}), Verdict::Failed,
           "Pole formularza \\(strona 1\\) nie należy do elementu Form"},
          {"a form field in Form", with({annotation("Widget", false, "Form")}), Verdict::Passed, "liczba: 1"},
          {"a trap network", with({annotation("TrapNet", false, "")}), Verdict::Failed, "standard zabrania jej"},
      });
  auto link = block_of("link");
  link.text = "Strona";
  link.address = "example.org";
  // The link is the project's only block, hence block 1. The message for an undescribed annotation
  // names the link by the project's text.
  const auto project = project_of({link});
  expect_cases(check_links,
               {
                   {"the link block missing", [](FactsBuilder&) {}, Verdict::Failed,
                    "Łącze „Strona” nie jest w pliku łączem", 1, Mender::Renderer},
                   {"the link's annotation undescribed",
                    [](FactsBuilder& b) {
                      b.element("Link", b.document);
                      b.facts.annotations = {annotation("Link", false, "Link")};
                    },
                    Verdict::Failed, "Łącze „Strona” \\(strona 1\\) nie ma opisu", 1, Mender::Renderer},
               },
               &project);
}

TEST(StructureChecks, Notes) {
  const auto notes = [](std::vector<std::optional<std::string>> ids) {
    return [ids](FactsBuilder& b) {
      // Each id, nullopt included, goes to a new Note under the document in order. So the second
      // Note of {"n1", nullopt} is the one without an ID.
      for (const auto& id : ids) b[b.element("Note", b.document)].id = id;
    };
  };
  // A missing ID is for the file's repair (Mender::File) with no block, and an empty ID counts as
  // missing. An ID is a duplicate whether the other holder is a Note or a P.
  expect_cases(
      check_notes,
      {
          {"no notes", [](FactsBuilder&) {}, Verdict::Passed, "liczba: 0"},
          {"unique IDs", notes({"n1", "n2"}), Verdict::Passed, "liczba: 2"},
          {"no ID", notes({"n1", std::nullopt}), Verdict::Failed, "Przypis nr 2 \\(strona 1\\) nie ma identyfikatora",
           std::nullopt, Mender::File},
          {"an empty ID", notes({""}), Verdict::Failed, "Przypis nr 1 \\(strona 1\\) nie ma identyfikatora"},
          {"an ID twice", notes({"n1", "n1"}), Verdict::Failed, "identyfikator „n1”, który w pliku nosi też inny"},
          {"an ID another element has",
           [](FactsBuilder& b) {
             b[b.element("P", b.document)].id = "n1";
             b[b.element("Note", b.document)].id = "n1";
           },
           Verdict::Failed, "„n1”"},
      });
  auto footnote = block_of("footnote");
  // One Note in the file is enough for the project's single footnote. With none, the message
  // quotes the note's text and points to block 2.
  footnote.noteText = "Źródło";
  const auto project = project_of({block_of("paragraph"), footnote});
  expect_cases(check_notes,
               {
                   {"the footnote missing", [](FactsBuilder&) {}, Verdict::Failed,
                    "Przypis „Źródło” nie jest w pliku przypisem", 2, Mender::Renderer},
                   {"the footnote there", notes({"n1"}), Verdict::Passed, "każdy przypis projektu"},
               },
               &project);
}

}  // namespace
}  // namespace orvelle::pdf_check
