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

std::vector<std::size_t> block_list(std::optional<std::size_t> position) {
  return position ? std::vector<std::size_t>{*position} : std::vector<std::size_t>{};
}

// A fault in the outline of headings is the content's when the project's own
// headings have it at the same place, else the file maker's.
Fault heading_fault(const CheckInput& input, std::size_t place, const std::vector<unsigned>& file_levels,
                    std::string message, const std::string& fix_in_block, const std::string& fix_in_file) {
  if (!input.project) return {std::move(message), Mender::File, fix_in_file};
  const auto expected = expected_headings(*input.project);
  const auto block = place < expected.size() ? expected[place].position : std::nullopt;
  const bool project_has_it =
      block && place < file_levels.size() && expected[place].level == file_levels[place] &&
      (place == 0 || (place - 1 < file_levels.size() && expected[place - 1].level == file_levels[place - 1]));
  if (project_has_it) {
    return {std::move(message), Mender::Block, "Blok " + std::to_string(*block) + ": " + fix_in_block, {*block}};
  }
  return {std::move(message), Mender::Renderer, fix_in_file, block_list(block)};
}

// The outline of the headings alone: numbered (H1 to H6) or not (H), never
// both; one H per element at most; the first numbered heading H1 and no
// level skipped on the way down.
std::optional<Fault> outline_fault(const CheckInput& input, const std::vector<std::size_t>& headings) {
  const auto& elements = input.facts.elements;
  if (!headings.empty() && !elements_of_type(elements, "H").empty()) {
    return Fault{
        "Plik miesza nagłówki numerowane (H1–H6) z nienumerowanymi (H), więc czytnik ekranu nie pokaże "
        "spójnego spisu nagłówków.",
        maker(input), "Oznacz wszystkie nagłówki jednym rodzajem: H1–H6 albo H."};
  }
  for (std::size_t index = 0; index < elements.size(); ++index) {
    const auto& element = elements[index];
    if (children_of_type(elements, index, "H") > 1) {
      return Fault{"Element " + element.type + on_page(element) +
                       " ma więcej niż jeden nagłówek H, więc czytnik ekranu nie wie, który z nich zaczyna sekcję.",
                   maker(input), "Daj każdej sekcji najwyżej jeden nagłówek H."};
    }
  }
  std::vector<unsigned> levels;
  for (const auto index : headings) levels.push_back(heading_level(elements[index]));
  if (!levels.empty() && levels.front() != 1) {
    return heading_fault(input, 0, levels,
                         "Pierwszy nagłówek dokumentu ma poziom " + level_name(levels.front()) +
                             ", więc czytnik ekranu nie znajdzie tytułu głównego (H1).",
                         "zmień poziom nagłówka na 1 albo dodaj przed nim nagłówek poziomu 1.",
                         "Oznacz pierwszy nagłówek dokumentu jako H1.");
  }
  for (std::size_t i = 1; i < levels.size(); ++i) {
    if (levels[i] <= levels[i - 1] + 1) continue;
    return heading_fault(input, i, levels,
                         "Nagłówek " + level_name(levels[i]) + " (nr " + std::to_string(i + 1) +
                             ") przeskakuje poziom: poprzedni to " + level_name(levels[i - 1]) +
                             ", więc nawigacja po nagłówkach gubi jeden poziom.",
                         "zmień poziom nagłówka na " + std::to_string(levels[i - 1] + 1) + ".",
                         "Oznacz nagłówki tak, by żaden nie przeskakiwał poziomu.");
  }
  return std::nullopt;
}

std::optional<Fault> project_heading_fault(const CheckInput& input, const std::vector<std::size_t>& headings) {
  const auto& elements = input.facts.elements;
  const auto expected = expected_headings(*input.project);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& heading = expected[i];
    const auto name = level_name(heading.level) + " " + quoted(heading.text);
    const auto blocks = block_list(heading.position);
    if (i >= headings.size()) {
      return Fault{"W pliku brakuje nagłówka " + name + ", więc czytnik ekranu nie pozwoli do niego przejść.",
                   Mender::Renderer,
                   "Program tworzący PDF musi oznaczyć ten nagłówek jako " + level_name(heading.level) + ".", blocks};
    }
    const auto& element = elements[headings[i]];
    if (heading_level(element) != heading.level) {
      return Fault{"Nagłówek " + quoted(heading.text) + " ma w pliku poziom " + level_name(heading_level(element)) +
                       ", a w projekcie " + level_name(heading.level) + ", więc czytnik ekranu poda zły poziom.",
                   Mender::Renderer, "Program tworzący PDF musi zachować poziom nagłówka z projektu.", blocks};
    }
    if (!heading_text_shown(input, element, heading.text)) {
      return Fault{"Tekstu nagłówka " + name +
                       " nie ma tam, gdzie w pliku stoi jego znacznik, więc czytnik ekranu przeczyta co innego, "
                       "niż widać.",
                   Mender::Renderer, "Program tworzący PDF musi oznaczyć jako nagłówek jego własny tekst.", blocks};
    }
  }
  if (headings.size() > expected.size()) {
    return Fault{"Plik ma więcej nagłówków niż projekt (w pliku: " + std::to_string(headings.size()) +
                     ", w projekcie: " + std::to_string(expected.size()) +
                     "), więc czytnik ekranu pokaże nagłówki, których w projekcie nie ma.",
                 Mender::Renderer, "Program tworzący PDF nie może oznaczać jako nagłówków tekstów, które nimi nie są."};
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

// The image block behind the file's Figure at `place`.
std::vector<std::size_t> image_block(const CheckInput& input, std::size_t place, std::size_t figures) {
  if (!input.project) return {};
  return block_at_place(positions_of(blocks_of_type(*input.project, "image")), place, figures);
}

std::optional<Fault> figure_fault(const CheckInput& input, const std::vector<std::size_t>& figures) {
  const auto& elements = input.facts.elements;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const auto& figure = elements[figures[i]];
    const auto number = "Obraz nr " + std::to_string(i + 1) + on_page(figure);
    const auto blocks = image_block(input, i, figures.size());
    if (alternative_text(figure).empty()) {
      const auto advice = "Dodaj do elementu Figure tego obrazu tekst alternatywny (Alt).";
      if (figure.actual_text && is_blank(figure.alt)) {
        return Fault{number +
                         " ma pusty tekst zastępczy (ActualText) i nie ma tekstu alternatywnego (Alt), więc czytnik "
                         "ekranu nie ma w jego miejscu nic do przeczytania.",
                     maker(input), advice, blocks};
      }
      return Fault{number + " nie ma tekstu alternatywnego (Alt), więc czytnik ekranu powie tylko, że jest tu obraz.",
                   maker(input), advice, blocks};
    }
    if (!holds_content(elements, figures[i])) {
      return Fault{"Opis obrazu nr " + std::to_string(i + 1) + on_page(figure) +
                       " nie dotrze do czytnika ekranu: jego element Figure nie obejmuje obrazu, który jest narysowany "
                       "poza nim (np. jako artefakt).",
                   maker(input), "Obraz musi być treścią swojego elementu Figure, a nie artefaktem.", blocks};
    }
  }
  const auto formulas = elements_of_type(elements, "Formula");
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    if (!alternative_text(elements[formulas[i]]).empty()) continue;
    return Fault{"Wzór nr " + std::to_string(i + 1) + on_page(elements[formulas[i]]) +
                     " nie ma tekstu alternatywnego (Alt), więc czytnik ekranu nie umie go przeczytać.",
                 maker(input), "Dodaj do elementu Formula tekst alternatywny (Alt), który mówi wzór słowami."};
  }
  for (std::size_t page = 0; page < input.facts.pages.size(); ++page) {
    for (const auto& use : input.facts.pages[page].uses) {
      if (!use.paints_image || !use.element || holds_images(elements, use.element)) continue;
      return Fault{"Obraz na stronie " + std::to_string(page + 1) + " należy do elementu " +
                       elements[*use.element].type +
                       ", a nie do rysunku (Figure), więc czytnik ekranu pominie go bez tekstu alternatywnego.",
                   maker(input), "Oznacz obraz jako Figure z tekstem alternatywnym, a ozdobę jako artefakt.",
                   image_block(input, 0, 0)};
    }
  }
  return std::nullopt;
}

// Each image block takes the next Figure that carries its text; a block
// without one is the most useful thing to name, so it comes first.
std::optional<Fault> project_figure_fault(const CheckInput& input, const std::vector<std::size_t>& figures) {
  const auto& elements = input.facts.elements;
  std::size_t next = 0;
  for (const auto& [position, block] : blocks_of_type(*input.project, "image")) {
    const auto alt = trimmed(block->alt);
    if (alt.empty()) {
      return Fault{"Obraz nie ma tekstu alternatywnego, więc czytnik ekranu powie tylko, że jest tu obraz.",
                   Mender::Block,
                   "Blok " + std::to_string(position) + ": wpisz tekst alternatywny, który mówi, co przedstawia obraz.",
                   {position}};
    }
    const auto found = std::find_if(figures.begin() + static_cast<std::ptrdiff_t>(next), figures.end(),
                                    [&](std::size_t figure) { return alternative_text(elements[figure]) == alt; });
    if (found == figures.end()) {
      return Fault{"Czytnik ekranu nie przeczyta opisu obrazu " + quoted(block->alt) +
                       ": w pliku obraz nie jest rysunkiem (Figure) z tym tekstem alternatywnym.",
                   Mender::Renderer,
                   "Tekst alternatywny w bloku " + std::to_string(position) +
                       " jest w porządku; program tworzący PDF musi oznaczyć obraz jako Figure z tym tekstem.",
                   {position}};
    }
    next = static_cast<std::size_t>(found - figures.begin()) + 1;
  }
  return std::nullopt;
}

// Annotations that nothing in them shows to a reader: pop-up windows of
// other annotations, and hidden ones.
bool is_shown(const Annotation& annotation) { return annotation.subtype != "Popup" && !annotation.hidden; }

std::optional<Fault> annotation_fault(const CheckInput& input, const Annotation& annotation) {
  const auto where = "Adnotacja " + annotation.subtype + " (" + page_label(annotation.page) + ")";
  if (annotation.subtype == "TrapNet") {
    return Fault{where + " służy tylko drukarni, a standard zabrania jej w dokumentach dostępnych.", maker(input),
                 "Usuń z pliku adnotację TrapNet."};
  }
  if (!is_shown(annotation) || annotation.subtype == "Link" || annotation.subtype == "PrinterMark") {
    return std::nullopt;
  }
  if (annotation.subtype == "Widget") {
    if (annotation.parent_type == "Form") return std::nullopt;
    return Fault{"Pole formularza (" + page_label(annotation.page) +
                     ") nie należy do elementu Form, więc czytnik ekranu nie znajdzie go w treści.",
                 maker(input), "Umieść pole formularza w elemencie Form w drzewie struktury."};
  }
  if (annotation.parent_type != "Annot") {
    return Fault{where + " nie należy do elementu Annot, więc czytnik ekranu nie znajdzie jej w treści.", maker(input),
                 "Umieść adnotację w elemencie Annot w drzewie struktury."};
  }
  const auto& elements = input.facts.elements;
  const bool described = annotation.has_contents || (annotation.parent && !is_blank(elements[*annotation.parent].alt));
  if (!described) {
    return Fault{where + " nie ma opisu (Contents), więc czytnik ekranu nie powie, czym jest.", maker(input),
                 "Dodaj adnotacji opis (Contents)."};
  }
  return std::nullopt;
}

std::string link_text(const CheckInput& input, std::size_t position) {
  return input.project->blocks[position - 1].text;
}

// What is wrong with a link annotation, for a reader, and what the file
// needs instead.
std::optional<Fault> link_fault(const CheckInput& input, const Annotation& link, std::vector<std::size_t> blocks) {
  std::vector<std::string> faults;
  std::vector<std::string> needs;
  if (link.parent_type != "Link") {
    faults.push_back("nie należy do elementu Link, więc czytnik ekranu nie połączy go z tekstem łącza");
    needs.push_back("umieścić w elemencie Link");
  }
  const auto& elements = input.facts.elements;
  const bool described = link.has_contents || (link.parent && !is_blank(elements[*link.parent].alt));
  if (!described) {
    faults.push_back("nie ma opisu (Contents), więc czytnik ekranu nie powie, dokąd prowadzi");
    needs.push_back("opisać (Contents)");
  }
  if (link.hidden) {
    faults.push_back("jest ukryte (flaga Hidden), więc nie da się go kliknąć ani wybrać klawiszem Tab");
    needs.push_back("przestać ukrywać");
  }
  if (faults.empty()) return std::nullopt;
  const auto joined = [](const std::vector<std::string>& parts, const char* between, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      text += (i == 0 ? "" : i + 1 == parts.size() ? last : between) + parts[i];
    }
    return text;
  };
  const auto name = blocks.empty() ? std::string("Łącze") : "Łącze " + quoted(link_text(input, blocks.front()));
  return Fault{name + " (" + page_label(link.page) + ") " + joined(faults, "; ", "; ") + ".", maker(input),
               "Adnotację łącza trzeba " + joined(needs, ", ", " i ") + ".", std::move(blocks)};
}

}  // namespace

CheckItem check_headings(const CheckInput& input) {
  const auto& elements = input.facts.elements;
  std::vector<std::size_t> headings;
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (heading_level(elements[index]) > 0) headings.push_back(index);
  }
  if (auto fault = outline_fault(input, headings)) return failed("headings", std::move(*fault));
  if (input.project) {
    if (auto fault = project_heading_fault(input, headings)) return failed("headings", std::move(*fault));
  }
  return passed("headings",
                "Nagłówki zaczynają się od H1 i nie przeskakują poziomów (liczba: " + std::to_string(headings.size()) +
                    ")" + (input.project ? " i odpowiadają projektowi." : "."));
}

CheckItem check_figures(const CheckInput& input) {
  const auto figures = elements_of_type(input.facts.elements, "Figure");
  if (input.project) {
    if (auto fault = project_figure_fault(input, figures)) return failed("figures", std::move(*fault));
  }
  if (auto fault = figure_fault(input, figures)) return failed("figures", std::move(*fault));
  return passed("figures",
                "Każdy obraz jest elementem Figure z tekstem alternatywnym (liczba: " + std::to_string(figures.size()) +
                    ")" + (input.project ? " i każdy obraz projektu ma swój." : "."));
}

CheckItem check_links(const CheckInput& input) {
  std::vector<std::optional<std::size_t>> positions;
  if (input.project) {
    const auto found = elements_of_type(input.facts.elements, "Link").size();
    const auto expected = expected_links(*input.project);
    if (found < expected.size()) {
      const auto& missing = expected[found];
      return failed("links", {"Łącze " + quoted(missing.block->text) +
                                  " nie jest w pliku łączem (Link), więc czytnik ekranu nie pozwoli go otworzyć.",
                              Mender::Renderer,
                              "Program tworzący PDF musi oznaczyć łącze jako Link.",
                              {missing.position}});
    }
    positions = positions_of(expected);
  }
  std::vector<const Annotation*> links;
  for (const auto& annotation : input.facts.annotations) {
    if (annotation.subtype == "Link") links.push_back(&annotation);
  }
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (auto fault = link_fault(input, *links[i], block_at_place(positions, i, links.size()))) {
      return failed("links", std::move(*fault));
    }
  }
  return passed("links",
                "Łącza należą do struktury, mają opis i są widoczne (liczba: " + std::to_string(links.size()) + ").");
}

CheckItem check_annotations(const CheckInput& input) {
  std::size_t shown = 0;
  for (const auto& annotation : input.facts.annotations) {
    if (auto fault = annotation_fault(input, annotation)) return failed("annotations", std::move(*fault));
    if (is_shown(annotation) && annotation.subtype != "Link") ++shown;
  }
  return passed("annotations",
                "Adnotacje inne niż łącza należą do struktury i mają opis (liczba: " + std::to_string(shown) + ").");
}

CheckItem check_notes(const CheckInput& input) {
  const auto& elements = input.facts.elements;
  const auto notes = elements_of_type(elements, "Note");
  std::vector<std::optional<std::size_t>> positions;
  if (input.project) {
    const auto footnotes = blocks_of_type(*input.project, "footnote");
    if (notes.size() < footnotes.size()) {
      const auto& missing = footnotes[notes.size()];
      return failed("notes", {"Przypis " + quoted(missing.block->noteText) +
                                  " nie jest w pliku przypisem (Note), więc czytnik ekranu przeczyta go jak zwykły "
                                  "tekst i nie połączy z odsyłaczem.",
                              Mender::Renderer,
                              "Program tworzący PDF musi oznaczyć przypis jako Note.",
                              {missing.position}});
    }
    positions = positions_of(footnotes);
  }
  std::map<std::string, std::size_t> ids;
  for (const auto& element : elements) {
    if (element.id) ++ids[*element.id];
  }
  const auto advice = "Daj każdemu przypisowi (Note) własny identyfikator (ID), którego nie ma żaden inny element.";
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const auto& note = elements[notes[i]];
    const auto number = "Przypis nr " + std::to_string(i + 1) + on_page(note);
    const auto blocks = block_at_place(positions, i, notes.size());
    if (!note.id || note.id->empty()) {
      return failed("notes", {number + " nie ma identyfikatora (ID), więc odsyłacz w tekście nie może go wskazać.",
                              maker(input), advice, blocks});
    }
    if (ids[*note.id] > 1) {
      return failed("notes", {number + " ma identyfikator " + quoted(display_text(*note.id)) +
                                  ", który w pliku nosi też inny element, więc odsyłacz może wskazać nie ten przypis.",
                              maker(input), advice, blocks});
    }
  }
  return passed("notes",
                "Każdy przypis (element Note) ma własny identyfikator (liczba: " + std::to_string(notes.size()) + ")" +
                    (input.project ? " i każdy przypis projektu jest w pliku." : "."));
}

}  // namespace orvelle::pdf_check
