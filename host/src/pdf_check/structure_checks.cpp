#include "pdf_check/structure_checks.hpp"

#include <algorithm>
#include <map>

#include "common/utf8.hpp"
#include "pdf_check/element_queries.hpp"
#include "pdf_check/page_text.hpp"
#include "pdf_check/project_expectations.hpp"

namespace orvelle::pdf_check {
namespace {

std::string alternative_text(const StructureElement& element) {
  const auto alt = trimmed(element.alt);
  return alt.empty() && element.actual_text ? trimmed(*element.actual_text) : alt;
}

// "H1" to "H6" give their level; anything else 0.
unsigned heading_level(const StructureElement& element) {
  const auto& type = element.type;
  if (type.size() != 2 || type[0] != 'H' || type[1] < '1' || type[1] > '6') return 0;
  return static_cast<unsigned>(type[1] - '0');
}

std::string letters_of(std::string_view text) {
  std::string letters;
  for (const auto& word : words_of(text)) letters += word;
  return letters;
}

// The heading's text is on the page that holds its element (on any page when
// the structure names none). Spacing is left to the text check, and so is
// text that was not extracted.
bool heading_text_shown(const CheckInput& input, const StructureElement& element, std::string_view text) {
  if (input.texts.reading != PageTexts::Reading::Read) return true;
  const auto& pages = input.texts.pages;
  const auto letters = letters_of(text);
  const auto on = [&](const PageText& page) { return page.letters.find(letters) != std::string::npos; };
  if (element.page && *element.page < pages.size()) return on(pages[*element.page]);
  return std::any_of(pages.begin(), pages.end(), on);
}

std::string level_name(unsigned level) { return "H" + std::to_string(level); }

// The block of the project's heading at `place`, when the project has one
// there.
std::optional<std::size_t> heading_block(const CheckInput& input, std::size_t place) {
  if (!input.project) return std::nullopt;
  const auto expected = expected_headings(*input.project);
  return place < expected.size() ? expected[place].position : std::nullopt;
}

// The outline of the headings alone: numbered (H1 to H6) or not (H), never
// both; one H per element at most; the first numbered heading H1 and no
// level skipped on the way down.
std::optional<CheckItem> outline_fault(const CheckInput& input, const std::vector<std::size_t>& headings) {
  const auto& elements = input.facts.elements;
  const auto unnumbered = elements_of_type(elements, "H");
  if (!headings.empty() && !unnumbered.empty()) {
    return failed("headings",
                  "Plik miesza nagłówki numerowane (H1–H6) z nienumerowanymi (H), więc czytnik ekranu "
                  "nie pokaże ich poziomów spójnie.");
  }
  for (const auto& element : elements) {
    if (std::count_if(element.children.begin(), element.children.end(),
                      [&](std::size_t child) { return elements[child].type == "H"; }) > 1) {
      return failed("headings", "Element " + element.type + on_page(element) +
                                    " ma więcej niż jeden nagłówek H; każda sekcja może mieć tylko jeden.");
    }
  }
  if (!headings.empty() && heading_level(elements[headings.front()]) != 1) {
    return failed("headings",
                  "Pierwszy nagłówek dokumentu ma poziom " + level_name(heading_level(elements[headings.front()])) +
                      ", a powinien mieć H1: czytnik ekranu nie znajdzie tytułu głównego.",
                  heading_block(input, 0));
  }
  for (std::size_t i = 1; i < headings.size(); ++i) {
    const auto before = heading_level(elements[headings[i - 1]]);
    const auto level = heading_level(elements[headings[i]]);
    if (level > before + 1) {
      return failed("headings",
                    "Nagłówek " + level_name(level) + " nr " + std::to_string(i + 1) +
                        " przeskakuje poziom: poprzedni to " + level_name(before) + ".",
                    heading_block(input, i));
    }
  }
  return std::nullopt;
}

std::optional<CheckItem> project_heading_fault(const CheckInput& input, const std::vector<std::size_t>& headings) {
  const auto& elements = input.facts.elements;
  const auto expected = expected_headings(*input.project);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& heading = expected[i];
    const auto name = level_name(heading.level) + " " + quoted(heading.text);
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
  if (headings.size() > expected.size()) {
    return failed("headings", "Plik ma więcej nagłówków niż projekt (w pliku: " + std::to_string(headings.size()) +
                                  ", w projekcie: " + std::to_string(expected.size()) + ").");
  }
  return std::nullopt;
}

// The element types that may hold an image: it is read through their own
// alternative text.
bool holds_images(const Elements& elements, std::optional<std::size_t> index) {
  for (; index; index = elements[*index].parent) {
    const auto& type = elements[*index].type;
    if (type == "Figure" || type == "Formula" || type == "Form") return true;
  }
  return false;
}

std::optional<CheckItem> figure_fault(const CheckInput& input, const std::vector<std::size_t>& figures) {
  const auto& elements = input.facts.elements;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const auto& figure = elements[figures[i]];
    const auto number = "Obraz nr " + std::to_string(i + 1) + on_page(figure);
    if (alternative_text(figure).empty()) {
      if (figure.actual_text && is_blank(figure.alt)) {
        return failed("figures", number +
                                     " ma pusty tekst zastępczy (ActualText) i nie ma tekstu alternatywnego "
                                     "(Alt elementu Figure): czytnik ekranu nie ma czego przeczytać w jego miejscu.");
      }
      return failed("figures", number + " nie ma tekstu alternatywnego (Alt elementu Figure).");
    }
    if (!holds_content(elements, figures[i])) {
      return failed("figures",
                    number +
                        ": element Figure nie obejmuje niczego, co jest na stronie: obraz jest narysowany poza nim "
                        "(np. jako artefakt), więc czytnik ekranu nie dojdzie do jego opisu.");
    }
  }
  for (std::size_t page = 0; page < input.facts.pages.size(); ++page) {
    for (const auto& use : input.facts.pages[page].uses) {
      if (!use.paints_image || !use.element || holds_images(elements, use.element)) continue;
      return failed("figures", "Obraz na stronie " + std::to_string(page + 1) + " należy do elementu " +
                                   elements[*use.element].type +
                                   ", a nie Figure: czytnik ekranu pominie go bez tekstu alternatywnego.");
    }
  }
  return std::nullopt;
}

// Each image block takes the next Figure that carries its text; a block
// without one is the most useful thing to name, so it comes first.
std::optional<CheckItem> project_figure_fault(const CheckInput& input, const std::vector<std::size_t>& figures) {
  const auto& elements = input.facts.elements;
  std::size_t next = 0;
  for (const auto& [position, block] : blocks_of_type(*input.project, "image")) {
    const auto alt = trimmed(block->alt);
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
  return std::nullopt;
}

std::string list_of_faults(const std::vector<std::string>& faults) {
  std::string listed;
  for (std::size_t i = 0; i < faults.size(); ++i) {
    listed += (i == 0 ? "" : i + 1 == faults.size() ? " i " : ", ") + faults[i];
  }
  return listed;
}

// Annotations that nothing in them shows to a reader: pop-up windows of
// other annotations, and hidden ones.
bool is_shown(const Annotation& annotation) { return annotation.subtype != "Popup" && !annotation.hidden; }

std::optional<CheckItem> annotation_fault(const CheckInput& input, const Annotation& annotation) {
  const auto where = "Adnotacja " + annotation.subtype + " (" + page_label(annotation.page) + ")";
  if (annotation.subtype == "TrapNet") {
    return failed("annotations", where + " służy tylko drukarni, a standard jej zabrania.");
  }
  if (!is_shown(annotation) || annotation.subtype == "Link" || annotation.subtype == "PrinterMark") {
    return std::nullopt;
  }
  if (annotation.subtype == "Widget") {
    if (annotation.parent_type == "Form") return std::nullopt;
    return failed("annotations", "Pole formularza (" + page_label(annotation.page) +
                                     ") nie należy do elementu Form, więc czytnik ekranu nie znajdzie go w treści.");
  }
  if (annotation.parent_type != "Annot") {
    return failed("annotations",
                  where + " nie należy do elementu Annot, więc czytnik ekranu nie znajdzie jej w treści.");
  }
  const auto& elements = input.facts.elements;
  const bool described = annotation.has_contents || (annotation.parent && !is_blank(elements[*annotation.parent].alt));
  if (!described) {
    return failed("annotations", where + " nie ma opisu (Contents), więc czytnik ekranu nie powie, czym jest.");
  }
  return std::nullopt;
}

}  // namespace

CheckItem check_headings(const CheckInput& input) {
  const auto& elements = input.facts.elements;
  std::vector<std::size_t> headings;
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (heading_level(elements[index]) > 0) headings.push_back(index);
  }
  if (auto fault = outline_fault(input, headings)) return *fault;
  if (input.project) {
    if (auto fault = project_heading_fault(input, headings)) return *fault;
  }
  return passed("headings",
                "Nagłówki zaczynają się od H1 i nie przeskakują poziomów (liczba: " + std::to_string(headings.size()) +
                    ")" + (input.project ? " i odpowiadają projektowi." : "."));
}

CheckItem check_figures(const CheckInput& input) {
  const auto figures = elements_of_type(input.facts.elements, "Figure");
  if (input.project) {
    if (auto fault = project_figure_fault(input, figures)) return *fault;
  }
  if (auto fault = figure_fault(input, figures)) return *fault;
  return passed("figures",
                "Każdy obraz jest elementem Figure z tekstem alternatywnym (liczba: " + std::to_string(figures.size()) +
                    ")" + (input.project ? " i każdy obraz projektu ma swój." : "."));
}

CheckItem check_links(const CheckInput& input) {
  if (input.project) {
    const auto found = elements_of_type(input.facts.elements, "Link").size();
    const auto expected = expected_links(*input.project);
    if (found < expected.size()) {
      const auto& missing = expected[found];
      return failed("links", "Łącza " + quoted(missing.block->text) + " nie ma w pliku jako elementu Link.",
                    missing.position);
    }
  }
  std::size_t links = 0;
  for (const auto& link : input.facts.annotations) {
    if (link.subtype != "Link") continue;
    ++links;
    std::vector<std::string> faults;
    if (link.parent_type != "Link") faults.push_back("nie należy do elementu Link w strukturze");
    if (!link.has_contents) faults.push_back("nie ma opisu (Contents)");
    if (link.hidden) faults.push_back("jest ukryte");
    if (faults.empty()) continue;
    return failed("links", "Łącze (" + page_label(link.page) + ") " + list_of_faults(faults) + ".");
  }
  return passed("links", "Łącza należą do struktury, mają opis i są widoczne (liczba: " + std::to_string(links) + ").");
}

CheckItem check_annotations(const CheckInput& input) {
  std::size_t shown = 0;
  for (const auto& annotation : input.facts.annotations) {
    if (auto fault = annotation_fault(input, annotation)) return *fault;
    if (is_shown(annotation) && annotation.subtype != "Link") ++shown;
  }
  return passed("annotations",
                "Adnotacje inne niż łącza należą do struktury i mają opis (liczba: " + std::to_string(shown) + ").");
}

CheckItem check_notes(const CheckInput& input) {
  const auto& elements = input.facts.elements;
  const auto notes = elements_of_type(elements, "Note");
  if (input.project) {
    const auto footnotes = blocks_of_type(*input.project, "footnote");
    if (notes.size() < footnotes.size()) {
      const auto& missing = footnotes[notes.size()];
      return failed("notes", "Przypisu " + quoted(missing.block->noteText) + " nie ma w pliku jako elementu Note.",
                    missing.position);
    }
  }
  std::map<std::string, std::size_t> ids;
  for (const auto& element : elements) {
    if (element.id) ++ids[*element.id];
  }
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const auto& note = elements[notes[i]];
    const auto number = "Przypis nr " + std::to_string(i + 1) + on_page(note);
    if (!note.id || note.id->empty()) {
      return failed("notes", number + " nie ma identyfikatora (ID elementu Note), więc odsyłacz nie może go wskazać.");
    }
    if (ids[*note.id] > 1) {
      return failed("notes", number + " ma identyfikator " + quoted(display_text(*note.id)) +
                                 ", który w pliku nosi też inny element, więc odsyłacz może wskazać nie ten.");
    }
  }
  return passed("notes",
                "Każdy przypis (element Note) ma własny identyfikator (liczba: " + std::to_string(notes.size()) + ")" +
                    (input.project ? " i każdy przypis projektu jest w pliku." : "."));
}

}  // namespace orvelle::pdf_check
