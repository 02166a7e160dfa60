/*
 * Checks the tables of the structure tree and, when there is a project, checks that each table
 * block became a Table with its Caption. check_tables makes three passes and returns the first
 * fault it finds. First, every element is checked for where it stands and what it holds. Then each
 * Table is checked on its own: caption place, sections, rows, spans, Headers and Scope. Last, the
 * project's table blocks are paired with the file's tables by order. Each fault is tied to the
 * project block of its table through blocks_of, which finds the table's place among the file's
 * tables.
 */
#include "pdf_check/table_check.hpp"

#include <algorithm>
#include <set>

#include "common/utf8.hpp"
#include "pdf_check/element_queries.hpp"
#include "pdf_check/project_expectations.hpp"

namespace orvelle::pdf_check {
namespace {

// No table a person reads is wider; a wider span is taken for one that does
// not fit.
constexpr long long kMaxColumns = 1000;

bool is_one_of(std::string_view type, std::initializer_list<std::string_view> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// The three row groups a Table may hold between itself and its TR elements.
bool is_section(std::string_view type) { return is_one_of(type, {"THead", "TBody", "TFoot"}); }

// An empty parent type is worded as the top of the structure, so the message still says where the
// element stands.
std::string inside(std::string_view parent) {
  return parent.empty() ? "na szczycie struktury" : "w elemencie " + std::string(parent);
}

// What a table fault is, for a reader, and what the file needs instead.
struct Problem {
  std::string message;
  std::string advice;
};

// Shared advice for every placement fault and for a table without rows, since each of these is
// fixed by rebuilding the same standard shape.
constexpr const char* kBuildAdvice =
    "Zbuduj tabelę z części, które przewiduje standard: Table › THead, TBody, TFoot › TR › TH, TD, z podpisem "
    "Caption na początku albo na końcu.";

// Where each table element may stand, and what it may hold.
std::optional<Problem> placement_fault(const Elements& elements, std::size_t index) {
  const auto& element = elements[index];
  const auto parent = parent_type(elements, index);
  // A row may stand in the Table directly or in one of its sections. Each rule returns at once, so
  // only the first broken rule of an element is reported.
  if (element.type == "TR" && parent != "Table" && !is_section(parent)) {
    return Problem{named("Wiersz tabeli", element) + " stoi poza tabelą, " + inside(parent) +
                       ", więc czytnik ekranu nie odczyta go jako wiersza tabeli.",
                   kBuildAdvice};
  }
  if (is_section(element.type) && parent != "Table") {
    return Problem{named("Część tabeli", element) + " stoi poza tabelą, " + inside(parent) +
                       ", więc czytnik ekranu nie odczyta jej jako części tabeli.",
                   kBuildAdvice};
  }
  if ((element.type == "TH" || element.type == "TD") && parent != "TR") {
    return Problem{named("Komórka tabeli", element) + " stoi poza wierszem tabeli (TR), " + inside(parent) +
                       ", więc czytnik ekranu nie wie, w którym wierszu i kolumnie jest.",
                   kBuildAdvice};
  }
  // The holder's name is used only by the loop below. Only Table, TR and the sections restrict
  // their children; every other type allows any child.
  const auto name = element.type == "Table" ? "Tabela" : element.type == "TR" ? "Wiersz tabeli" : "Część tabeli";
  for (const auto child : element.children) {
    const auto& type = elements[child].type;
    // For example, a TR holding a P gives allowed false, and so does a TBody holding a Caption. A
    // Table may hold its Caption directly.
    const bool allowed = element.type == "TR"       ? is_one_of(type, {"TH", "TD"})
                         : is_section(element.type) ? type == "TR"
                         : element.type == "Table"  ? is_one_of(type, {"TR", "THead", "TBody", "TFoot", "Caption"})
                                                    : true;
    if (!allowed) {
      return Problem{named(name, element) + " zawiera element " + type +
                         ", którego tam być nie może, więc czytnik ekranu może źle odczytać wiersze i kolumny.",
                     kBuildAdvice};
    }
  }
  return std::nullopt;
}

// The table an element belongs to: itself, or the nearest one above it.
std::optional<std::size_t> table_of(const Elements& elements, std::size_t index) {
  // Walks parent links upward, starting with the element itself, so a Table returns its own index.
  // An element outside any table gives nullopt, and blocks_of then falls back to place 0.
  for (std::optional<std::size_t> at = index; at; at = elements[*at].parent) {
    if (elements[*at].type == "Table") return at;
  }
  return std::nullopt;
}

// The rows of a table, not those of tables nested in its cells.
std::vector<std::size_t> rows_of(const Elements& elements, std::size_t table) {
  std::vector<std::size_t> rows;
  for (const auto index : descendants(elements, table)) {
    if (elements[index].type != "TR") continue;
    // A row belongs to this table only when the nearest Table above it is this one. A TR in a
    // table nested in a cell reaches the inner Table first and is skipped.
    auto owner = elements[index].parent;
    while (owner && elements[*owner].type != "Table") owner = elements[*owner].parent;
    if (owner == table) rows.push_back(index);
  }
  return rows;
}

// Cells in row order, taking only the direct TH and TD children of each row.
std::vector<std::size_t> cells_of(const Elements& elements, const std::vector<std::size_t>& rows) {
  std::vector<std::size_t> cells;
  for (const auto row : rows) {
    for (const auto child : elements[row].children) {
      if (elements[child].type == "TH" || elements[child].type == "TD") cells.push_back(child);
    }
  }
  return cells;
}

// Lays the cells out row by row, each in the first free column, as a reader
// does; every row must fill the same columns, and no span may reach past
// the table.
std::optional<std::string> layout_fault(const Elements& elements, const std::vector<std::size_t>& rows) {
  std::vector<long long> rows_left;  // by column: how many more rows a cell from above still covers
  std::optional<std::size_t> width;
  // Traced example: row 1 holds a TH with RowSpan 2 and a TD, so rows_left becomes [2,1] and the
  // width is 2, then [1,0] after the decrement. Row 2's TD skips column 0 and lands in column 1,
  // so the width is 2 again, and all spans end at zero.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto row = std::to_string(r + 1);
    std::size_t column = 0;
    for (const auto child : elements[rows[r]].children) {
      const auto& cell = elements[child].cell;
      if (elements[child].type != "TH" && elements[child].type != "TD") continue;
      // Bad spans stop the check here, before the cast below or any resize can use them.
      if (cell.row_span < 1 || cell.column_span < 1 || cell.column_span > kMaxColumns) {
        return "ma w wierszu " + row + " komórkę o niemożliwym rozpięciu (RowSpan lub ColSpan)";
      }
      while (column < rows_left.size() && rows_left[column] > 0) ++column;
      const auto end = column + static_cast<std::size_t>(cell.column_span);
      // Bounding end keeps rows_left at most kMaxColumns entries long.
      if (end > static_cast<std::size_t>(kMaxColumns)) return "ma wiersz " + row + " szerszy, niż tabela może być";
      if (rows_left.size() < end) rows_left.resize(end, 0);
      for (auto at = column; at < end; ++at) {
        // The skip only moves the start, so a span wider than the free gap runs into a covered
        // column. For example, with [0,1], a cell with ColSpan 2 starting at column 0 hits column
        // 1.
        if (rows_left[at] > 0) return "ma w wierszu " + row + " komórkę, która nachodzi na komórkę z wiersza wyżej";
        rows_left[at] = cell.row_span;
      }
      column = end;
    }
    // filled counts the covered columns. rend() minus last is one past the last covered column, so
    // a smaller count means an empty column to its left. For example, [1,0,1] gives 2 against 3,
    // which is a gap.
    const auto filled = static_cast<std::size_t>(
        std::count_if(rows_left.begin(), rows_left.end(), [](long long left) { return left > 0; }));
    const auto last = std::find_if(rows_left.rbegin(), rows_left.rend(), [](long long left) { return left > 0; });
    if (filled != static_cast<std::size_t>(rows_left.rend() - last))
      return "ma w wierszu " + row + " lukę między komórkami";
    // The first row sets the width, and every later row must cover exactly as many columns.
    if (width && filled != *width) {
      return "ma w wierszu " + row + " kolumn " + std::to_string(filled) + ", a w wierszach wyżej " +
             std::to_string(*width);
    }
    width = filled;
    // Each finished row uses up one row of every span still open.
    for (auto& left : rows_left) left = left > 0 ? left - 1 : 0;
  }
  // A span still open after the last row reaches below the table.
  if (std::any_of(rows_left.begin(), rows_left.end(), [](long long left) { return left > 0; })) {
    return "ma komórkę, która sięga (RowSpan) poniżej ostatniego wiersza";
  }
  return std::nullopt;
}

// IDs are collected only from this table's own cells, so a Headers entry naming a cell of another
// table fails. Both sides are compared as the raw strings read from the file.
std::optional<std::string> headers_fault(const Elements& elements, const std::vector<std::size_t>& cells) {
  std::set<std::string> ids;
  for (const auto cell : cells) {
    if (elements[cell].id) ids.insert(*elements[cell].id);
  }
  for (const auto cell : cells) {
    for (const auto& header : elements[cell].cell.headers) {
      if (!ids.contains(header)) {
        return "ma komórkę " + elements[cell].type + on_page(elements[cell]) +
               ", która wskazuje jako nagłówek (Headers) " + quoted(display_text(header)) +
               ", a żadna komórka nie ma takiego identyfikatora";
      }
    }
  }
  return std::nullopt;
}

// Faults are checked in a fixed order (caption, sections, rows, layout, Headers, Scope), and the
// first one found is returned.
std::optional<Problem> table_fault(const Elements& elements, std::size_t table) {
  const auto& children = elements[table].children;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A Caption may be the first or the last child. A table whose only child is a Caption passes
    // this loop.
    if (elements[children[i]].type == "Caption" && i != 0 && i + 1 != children.size()) {
      return Problem{
          "ma podpis (Caption) w środku, a może on stać tylko na początku albo na końcu, więc czytnik "
          "ekranu może go nie połączyć z tabelą.",
          kBuildAdvice};
    }
  }
  const auto sections = "Zostaw w tabeli najwyżej jeden nagłówek THead i jedną stopkę TFoot.";
  if (children_of_type(elements, table, "THead") > 1) {
    return Problem{"ma więcej niż jeden nagłówek THead, więc czytnik ekranu nie wie, które wiersze są nagłówkiem.",
                   sections};
  }
  if (children_of_type(elements, table, "TFoot") > 1) {
    return Problem{"ma więcej niż jedną stopkę TFoot, więc czytnik ekranu nie wie, które wiersze są stopką.", sections};
  }
  const auto rows = rows_of(elements, table);
  if (rows.empty()) {
    return Problem{"nie ma wierszy (TR), więc czytnik ekranu nie odczyta jej jako tabeli.", kBuildAdvice};
  }
  if (auto fault = layout_fault(elements, rows)) {
    return Problem{*fault + ", więc czytnik ekranu przypisze wartości do złych kolumn.",
                   "Popraw rozpięcia komórek (RowSpan, ColSpan) tak, by każdy wiersz wypełniał tyle samo kolumn."};
  }
  const auto cells = cells_of(elements, rows);
  if (auto fault = headers_fault(elements, cells)) {
    return Problem{*fault + ", więc czytnik ekranu nie przeczyta nagłówka tej wartości.",
                   "Popraw atrybut Headers tak, by wskazywał identyfikatory (ID) komórek nagłówkowych."};
  }
  // Counts the cells of one type that meet a test; the test is generic, so each call passes its
  // own lambda.
  const auto count = [&](std::string_view type, auto&& test) {
    return std::count_if(cells.begin(), cells.end(),
                         [&](std::size_t index) { return elements[index].type == type && test(elements[index]); });
  };
  // True when every TD has a Headers attribute, which is also true when the table has no TD at
  // all.
  const bool headers_named = count("TD", [](const StructureElement& cell) { return !cell.cell.has_headers; }) == 0;
  const auto unscoped = count("TH", [](const StructureElement& cell) { return !cell.cell.has_scope; });
  // A TH without Scope is accepted when every TD names its headers. For example, two TH without
  // Scope and three TD, each with Headers, pass; if one TD lacks Headers, the table fails.
  if (unscoped > 0 && !headers_named) {
    return Problem{
        "ma komórki nagłówkowe bez zakresu (Scope), a komórki danych nie wskazują nagłówków (Headers), "
        "więc czytnik ekranu nie powie, do której kolumny należy wartość.",
        "Daj komórkom nagłówkowym (TH) atrybut Scope albo komórkom danych (TD) atrybut Headers."};
  }
  return std::nullopt;
}

}  // namespace

CheckItem check_tables(const CheckInput& input) {
  const auto& elements = input.facts.elements;
  const auto tables = elements_of_type(elements, "Table");
  std::vector<BlockAt> blocks;
  // Without a project there are no blocks, so blocks_of gets an empty list and the block pass
  // below does nothing.
  if (input.project) blocks = blocks_of_type(*input.project, "table");
  // The block of the table at `place` among the file's tables, or of the
  // project's only table when the place is not known.
  const auto blocks_of = [&](std::optional<std::size_t> table) {
    // The table's index among the file's tables in document order. An unknown table uses place 0
    // with a count of 0.
    const auto place = table ? std::find(tables.begin(), tables.end(), *table) - tables.begin() : 0;
    return block_at_place(positions_of(blocks), static_cast<std::size_t>(place), table ? tables.size() : 0);
  };
  // Runs over every element, not only those inside tables, so a TR or a cell standing outside any
  // Table is reported too.
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (auto problem = placement_fault(elements, index)) {
      return failed("tables", {problem->message, maker(input), problem->advice, blocks_of(table_of(elements, index))});
    }
  }
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (auto problem = table_fault(elements, tables[i])) {
      return failed("tables",
                    {"Tabela nr " + std::to_string(i + 1) + on_page(elements[tables[i]]) + " " + problem->message,
                     maker(input), problem->advice, blocks_of(tables[i])});
    }
  }
  // Pairs the i-th table block with the i-th Table by order. Blocks beyond the file's tables fail;
  // Tables beyond the blocks are not reported here.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto& [position, block] = blocks[i];
    if (i >= tables.size()) {
      return failed("tables",
                    {"Tabela " + quoted(block->caption) +
                         " nie jest w pliku tabelą (Table), więc czytnik ekranu przeczyta ją jak zwykły tekst.",
                     Mender::Renderer,
                     "Program tworzący PDF musi oznaczyć tabelę jako Table.",
                     {position}});
    }
    // A blank caption needs no Caption element; any other caption needs at least one among the
    // table's direct children.
    if (!is_blank(block->caption) && children_of_type(elements, tables[i], "Caption") == 0) {
      return failed("tables", {"Podpis tabeli " + quoted(block->caption) +
                                   " nie jest w pliku jej podpisem (Caption), więc czytnik ekranu nie powie, czego "
                                   "tabela dotyczy.",
                               Mender::Renderer,
                               "Program tworzący PDF musi oznaczyć podpis tabeli jako Caption.",
                               {position}});
    }
  }
  return passed("tables", "Tabele mają poprawną budowę i opisane nagłówki (liczba: " + std::to_string(tables.size()) +
                              ")" + (input.project ? " i odpowiadają projektowi." : "."));
}

}  // namespace orvelle::pdf_check
