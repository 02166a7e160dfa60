/*
 * Checks a PDF's structure tree for headings, figures, tables, lists, links and notes. Each check
 * returns one CheckItem, holding the first fault it finds or a pass. All checks work on the flat
 * element vector, using its indices together with the parent and children links. When a project is
 * given, its expected items are matched against the file's elements in document order. A failure
 * then carries the position of the project block it concerns.
 */
#include "pdf_check/structure_checks.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "pdf_check/page_text.hpp"
#include "pdf_check/project_expectations.hpp"

namespace orvelle::pdf_check {
namespace {

using Elements = std::vector<StructureElement>;

// Indices of elements with exactly this type, in the vector's order.
std::vector<std::size_t> elements_of_type(const Elements& elements, std::string_view type) {
  std::vector<std::size_t> found;
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (elements[index].type == type) found.push_back(index);
  }
  return found;
}

// Elements are stored parents first, each subtree in one run after its root.
std::vector<std::size_t> descendants(const Elements& elements, std::size_t root) {
  std::vector<std::size_t> found;
  // Children are pushed reversed, so the stack pops them first to last, giving depth-first
  // preorder. For a root with children [1, 4], where 1 has [2, 3], the result is 1, 2, 3, 4. The
  // root itself is not included.
  std::vector<std::size_t> pending(elements[root].children.rbegin(), elements[root].children.rend());
  while (!pending.empty()) {
    const auto index = pending.back();
    pending.pop_back();
    found.push_back(index);
    pending.insert(pending.end(), elements[index].children.rbegin(), elements[index].children.rend());
  }
  return found;
}

// Looks at direct children only, never deeper.
bool has_child_of_type(const Elements& elements, std::size_t parent, std::string_view type) {
  return std::any_of(elements[parent].children.begin(), elements[parent].children.end(),
                     [&](std::size_t child) { return elements[child].type == type; });
}

std::size_t children_of_type(const Elements& elements, std::size_t parent, std::string_view type) {
  return static_cast<std::size_t>(std::count_if(elements[parent].children.begin(), elements[parent].children.end(),
                                                [&](std::size_t child) { return elements[child].type == type; }));
}

// Follows parent links up to the root; the element's own type is not tested.
bool has_ancestor_of_type(const Elements& elements, std::size_t index, std::string_view type) {
  for (auto parent = elements[index].parent; parent; parent = elements[*parent].parent) {
    if (elements[*parent].type == type) return true;
  }
  return false;
}

// Alt wins when it is non-blank after trimming; otherwise the trimmed ActualText is used. When
// both are blank the result is empty, which check_figures treats as having no alternative text.
std::string alternative_text(const StructureElement& element) {
  const auto alt = trimmed(element.alt);
  return alt.empty() ? trimmed(element.actual_text) : alt;
}

// "H1" to "H6" give their level; anything else 0.
unsigned heading_level(const StructureElement& element) {
  const auto& type = element.type;
  // Only two-character types pass: "H", "H7" and "H10" all give 0.
  if (type.size() != 2 || type[0] != 'H' || type[1] < '1' || type[1] > '6') return 0;
  return static_cast<unsigned>(type[1] - '0');
}

// Concatenates the words from words_of with no separator, so the result carries no spacing between
// words.
std::string letters_of(std::string_view text) {
  std::string letters;
  for (const auto& word : words_of(text)) letters += word;
  return letters;
}

// The heading's text is on the page that holds its element (on any page when
// the structure names none). Spacing is left to the text check.
bool heading_text_shown(const CheckInput& input, const StructureElement& element, std::string_view text) {
  // A substring search in page.letters. Empty letters are found on every page there is.
  const auto letters = letters_of(text);
  const auto on = [&](const PageText& page) { return page.letters.find(letters) != std::string::npos; };
  // A named page beyond the pages read falls back to searching every page, the same as no page at
  // all.
  if (element.page && *element.page < input.pages.size()) return on(input.pages[*element.page]);
  return std::any_of(input.pages.begin(), input.pages.end(), on);
}

std::string level_name(unsigned level) { return "H" + std::to_string(level); }

}  // namespace

CheckItem check_headings(const CheckInput& input) {
  const auto& elements = input.facts.elements;
  std::vector<std::size_t> headings;
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (heading_level(elements[index]) > 0) headings.push_back(index);
  }
  // Only rises are limited. H2 after H1 passes, H4 after H2 fails, and a drop from H4 to H1
  // passes. The first heading may have any level. The number in the message counts headings from
  // 1.
  for (std::size_t i = 1; i < headings.size(); ++i) {
    const auto before = heading_level(elements[headings[i - 1]]);
    const auto level = heading_level(elements[headings[i]]);
    if (level > before + 1) {
      return failed("headings", "Nagłówek " + level_name(level) + " nr " + std::to_string(i + 1) +
                                    " przeskakuje poziom: poprzedni to " + level_name(before) + ".");
    }
  }
  // Project headings are paired with file headings by index, the footnotes heading included. For
  // each pair the level is tested before the text, and the first mismatch is returned.
  if (input.project) {
    const auto expected = expected_headings(*input.project);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& heading = expected[i];
      const auto name = level_name(heading.level) + " " + quoted(heading.text);
      // When the file runs out of headings, the message names the first project heading left
      // without a partner. For the footnotes heading that position is empty, so no block is named.
      if (i >= headings.size()) {
        return failed("headings", "W pliku brakuje nagłówka " + name + ".", heading.position);
      }
      const auto& element = elements[headings[i]];
      if (heading_level(element) != heading.level) {
        return failed("headings",
                      "Nagłówek " + quoted(heading.text) + " ma w pliku poziom " + level_name(heading_level(element)) +
                          ", a w projekcie " + level_name(heading.level) + ".",
                      heading.position);
      }
      if (!heading_text_shown(input, element, heading.text)) {
        return failed("headings", "Tekstu nagłówka " + name + " nie ma tam, gdzie w pliku stoi jego element.",
                      heading.position);
      }
    }
    // Extra file headings are reported only after every expected heading has matched.
    if (headings.size() > expected.size()) {
      return failed("headings", "Plik ma więcej nagłówków niż projekt (w pliku: " + std::to_string(headings.size()) +
                                    ", w projekcie: " + std::to_string(expected.size()) + ").");
    }
  }
  return passed("headings", "Nagłówki nie przeskakują poziomów (liczba: " + std::to_string(headings.size()) + ")" +
                                (input.project ? " i odpowiadają projektowi." : "."));
}

CheckItem check_figures(const CheckInput& input) {
  const auto& elements = input.facts.elements;
  const auto figures = elements_of_type(elements, "Figure");
  if (input.project) {
    // Each image block takes the next Figure that carries its text; a block
    // without one is the most useful thing to name, so it comes first.
    std::size_t next = 0;
    for (const auto& [position, block] : blocks_of_type(*input.project, "image")) {
      const auto alt = trimmed(block->alt);
      // The search starts after the figure claimed last, so figures are taken in order and each
      // one at most once. Two images with the same alt text therefore need two such figures.
      const auto found = std::find_if(figures.begin() + static_cast<std::ptrdiff_t>(next), figures.end(),
                                      [&](std::size_t figure) { return alternative_text(elements[figure]) == alt; });
      if (found == figures.end()) {
        return failed("figures",
                      "Obrazu z tekstem alternatywnym " + quoted(block->alt) +
                          " nie ma w pliku jako elementu Figure z tym tekstem.",
                      position);
      }
      next = static_cast<std::size_t>(found - figures.begin()) + 1;
    }
  }
  // This runs even after the project matching, so a Figure that no image claims still fails if it
  // lacks text. The number counts Figure elements only.
  for (std::size_t i = 0; i < figures.size(); ++i) {
    if (alternative_text(elements[figures[i]]).empty()) {
      return failed("figures", "Element Figure nr " + std::to_string(i + 1) + " nie ma tekstu alternatywnego.");
    }
  }
  return passed("figures", "Każdy element Figure ma tekst alternatywny (liczba: " + std::to_string(figures.size()) +
                               ")" + (input.project ? " i każdy obraz projektu ma swój." : "."));
}

CheckItem check_tables(const CheckInput& input) {
  const auto& elements = input.facts.elements;
  const auto tables = elements_of_type(elements, "Table");
  for (std::size_t i = 0; i < tables.size(); ++i) {
    // The counts cover the whole subtree, so rows under THead, TBody or TFoot count as well as
    // direct TR children.
    const auto inside = descendants(elements, tables[i]);
    const auto count = [&](std::string_view type, auto&& test) {
      return std::count_if(inside.begin(), inside.end(),
                           [&](std::size_t index) { return elements[index].type == type && test(elements[index]); });
    };
    const auto any = [](const StructureElement&) { return true; };
    const auto number = std::to_string(i + 1);
    if (count("TR", any) == 0) return failed("tables", "Tabela nr " + number + " nie ma wierszy (TR).");
    // True when every TD in the table has a Headers array, even an empty one. A table with no TD
    // counts as named.
    const bool headers_named = count("TD", [](const StructureElement& cell) { return !cell.has_headers; }) == 0;
    const auto unscoped = count("TH", [](const StructureElement& cell) { return !cell.has_scope; });
    // Either labelling suffices: every TH has Scope, or every TD has Headers. If one TH lacks
    // Scope but all TD name their headers, the table passes.
    if (unscoped > 0 && !headers_named) {
      return failed("tables", "Komórki nagłówkowe tabeli nr " + number +
                                  " nie mają atrybutu Scope, a komórki danych nie wskazują nagłówków (Headers).");
    }
  }
  if (input.project) {
    const auto blocks = blocks_of_type(*input.project, "table");
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const auto& [position, block] = blocks[i];
      // Table blocks and Table elements are paired by index. A non-blank caption must be a direct
      // Caption child; a blank one is not required.
      if (i >= tables.size()) {
        return failed("tables", "Tabeli " + quoted(block->caption) + " nie ma w pliku jako elementu Table.", position);
      }
      if (!is_blank(block->caption) && !has_child_of_type(elements, tables[i], "Caption")) {
        return failed("tables", "Podpis tabeli " + quoted(block->caption) + " nie jest w pliku elementem Caption.",
                      position);
      }
    }
  }
  return passed("tables", "Tabele mają wiersze i opisane nagłówki (liczba: " + std::to_string(tables.size()) + ")" +
                              (input.project ? " i odpowiadają projektowi." : "."));
}

CheckItem check_lists(const CheckInput& input) {
  const auto& elements = input.facts.elements;
  const auto lists = elements_of_type(elements, "L");
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const auto number = std::to_string(i + 1);
    // Every direct child must be LI or Caption and must hold an LBody directly.
    for (const auto child : elements[lists[i]].children) {
      const auto& type = elements[child].type;
      if (type != "LI" && type != "Caption") {
        return failed("lists", "Lista nr " + number + " ma element " + type + " w miejscu pozycji LI.");
      }
      if (!has_child_of_type(elements, child, "LBody")) {
        return failed("lists", "Lista nr " + number + " ma pozycję bez treści w elemencie LBody.");
      }
    }
  }
  if (input.project) {
    // Only lists with no L above them are paired with the project's lists, by index, so a nested L
    // does not shift the pairing.
    std::vector<std::size_t> outermost;
    std::copy_if(lists.begin(), lists.end(), std::back_inserter(outermost),
                 [&](std::size_t list) { return !has_ancestor_of_type(elements, list, "L"); });
    const auto expected = expected_lists(*input.project);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (i >= outermost.size()) return failed("lists", "Listy nie ma w pliku jako elementu L.", expected[i].position);
      // Only direct LI children are counted, so items of a nested list are not added. An L of
      // three LI, one holding a two-item sublist, counts 3.
      const auto items = children_of_type(elements, outermost[i], "LI");
      if (items != expected[i].items) {
        return failed("lists",
                      "Liczba pozycji listy: w pliku " + std::to_string(items) + ", w projekcie " +
                          std::to_string(expected[i].items) + ".",
                      expected[i].position);
      }
    }
  }
  return passed("lists", "Listy mają budowę L › LI › LBody (liczba: " + std::to_string(lists.size()) + ")" +
                             (input.project ? " i liczby pozycji jak w projekcie." : "."));
}

CheckItem check_links(const CheckInput& input) {
  if (input.project) {
    const auto found = elements_of_type(input.facts.elements, "Link").size();
    const auto expected = expected_links(*input.project);
    // Only the number of Link elements is compared. With 4 expected and 2 found, the message names
    // expected[2], the third project link.
    if (found < expected.size()) {
      const auto& missing = expected[found];
      return failed("links", "Łącza " + quoted(missing.block->text) + " nie ma w pliku jako elementu Link.",
                    missing.position);
    }
  }
  // Each link annotation is then checked on its own. The first one with any fault fails, listing
  // all of its faults.
  for (const auto& link : input.facts.links) {
    std::vector<std::string> faults;
    if (!link.reaches_link_element) faults.push_back("nie należy do elementu Link w strukturze");
    if (!link.has_contents) faults.push_back("nie ma opisu (Contents)");
    if (link.hidden) faults.push_back("jest ukryte");
    if (faults.empty()) continue;
    std::string message = "Łącze (" + page_label(link.page) + ") ";
    for (std::size_t i = 0; i < faults.size(); ++i) {
      // Joins the faults the Polish way: one stands alone, two are joined by " i ", and three read
      // "a, b i c".
      message += (i == 0 ? "" : i + 1 == faults.size() ? " i " : ", ") + faults[i];
    }
    return failed("links", message + ".");
  }
  return passed("links", "Łącza należą do struktury, mają opis i są widoczne (liczba: " +
                             std::to_string(input.facts.links.size()) + ").");
}

CheckItem check_notes(const CheckInput& input) {
  const auto found = elements_of_type(input.facts.elements, "Note").size();
  // Without a project this check neither passes nor fails; it only reports the count for a person
  // to judge.
  if (!input.project) {
    return manual("notes", "Bez projektu nie wiadomo, ile przypisów ma mieć plik (elementów Note: " +
                               std::to_string(found) + ").");
  }
  const auto footnotes = blocks_of_type(*input.project, "footnote");
  // Only a shortfall fails, so more Note elements than footnotes still pass. The footnote named is
  // the first one beyond the found count: with 2 found of 3, it is the third.
  if (found < footnotes.size()) {
    const auto& missing = footnotes[found];
    return failed("notes", "Przypisu " + quoted(missing.block->noteText) + " nie ma w pliku jako elementu Note.",
                  missing.position);
  }
  return passed("notes", "Każdy przypis projektu jest w pliku elementem Note (liczba: " +
                             std::to_string(footnotes.size()) + ").");
}

}  // namespace orvelle::pdf_check
