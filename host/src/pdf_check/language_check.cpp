/*
 * Decides the "language" item from facts read out of the file. Three finders run in a fixed order:
 * malformed tags, a document language unlike the project's, and text whose language a reader
 * cannot tell. The first fault found fails the item. A text's language comes from the nearest Lang
 * around it, and an empty Lang there stops the search as "not known". Each finder also stops at
 * its own first fault, so a report names one problem at a time.
 */
#include "pdf_check/language_check.hpp"

#include <glib.h>

#include <algorithm>

#include "common/utf8.hpp"
#include "pdf_check/element_queries.hpp"
#include "pdf_check/language_tag.hpp"
#include "pdf_check/project_expectations.hpp"

namespace orvelle::pdf_check {
namespace {

// Tags are compared whole and ASCII case-insensitively: "en-US" matches "EN-us", but "en" does not
// match "en-US" because the lengths differ.
bool same_language(std::string_view a, std::string_view b) {
  return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// An empty Lang says that the language is not known.
bool names_language(const std::optional<std::string>& language) { return language && !is_blank(*language); }

// An absent or blank Lang is not malformed. It only leaves the language unknown, which
// undetermined judges.
bool is_malformed(const std::optional<std::string>& language) {
  return names_language(language) && !is_well_formed_language_tag(*language);
}

// The language a reader is told for a text: the nearest Lang around it
// (marked content, then its element and those above it, then the document),
// where an empty one says "not known" and hides those further out.
bool language_known(const std::optional<std::string>& own, const std::optional<std::string>& of_element,
                    const std::optional<std::string>& of_document) {
  // Presence, not content, picks the level: an own Lang of "" with an element Lang of "pl" gives
  // "not known", because the empty own Lang is still present.
  if (own) return names_language(own);
  if (of_element) return names_language(of_element);
  return names_language(of_document);
}

// Where the document's language came from the project as the user typed it,
// the user mends it there.
Fault document_tag_fault(const CheckInput& input) {
  // Reached only after is_malformed held for the document's language, so the optional is set.
  const auto& language = *input.facts.language;
  const auto message = "Język dokumentu " + quoted(language) +
                       " nie jest poprawnym kodem języka, więc czytnik ekranu nie wie, jak wymawiać tekst.";
  // The trimmed texts are compared exactly, not case-insensitively. Only a value written from the
  // project unchanged sends the user to the metadata form; any other value must be mended by the
  // maker of the file.
  if (input.project && trimmed(input.project->metadata.language) == trimmed(language)) {
    return {message, Mender::Metadata, "Wpisz w polu „Język” metadanych poprawny kod języka, np. „pl”."};
  }
  return {message, maker(input), "Wpisz w pliku (Lang) poprawny kod języka dokumentu, np. „pl”."};
}

std::optional<Fault> malformed_tag(const CheckInput& input) {
  const auto& facts = input.facts;
  // The catalog's tag is examined before elements and page text, so it is the one reported when
  // several are bad.
  if (is_malformed(facts.language)) return document_tag_fault(input);
  const auto advice = "Popraw kod języka (Lang), np. na „en” albo „de-AT”.";
  for (const auto& element : facts.elements) {
    if (is_malformed(element.language)) {
      return Fault{"Element " + element.type + on_page(element) + " ma niepoprawny kod języka " +
                       quoted(*element.language) + ", więc czytnik ekranu przeczyta jego tekst w złym języku.",
                   maker(input), advice};
    }
  }
  for (std::size_t page = 0; page < facts.pages.size(); ++page) {
    for (const auto& use : facts.pages[page].uses) {
      if (is_malformed(use.language)) {
        return Fault{"Tekst na stronie " + std::to_string(page + 1) + " ma niepoprawny kod języka " +
                         quoted(*use.language) + ", więc czytnik ekranu przeczyta go w złym języku.",
                     maker(input), advice};
      }
    }
  }
  return std::nullopt;
}

std::optional<Fault> unlike_project(const CheckInput& input) {
  const auto& language = input.facts.language;
  // With no project, or no document language in the file, there is nothing to compare; a missing
  // language is left to undetermined.
  if (!input.project || !names_language(language)) return std::nullopt;
  if (same_language(*language, trimmed(input.project->metadata.language))) return std::nullopt;
  return Fault{"Plik podaje język " + quoted(*language) + ", a projekt " + quoted(input.project->metadata.language) +
                   ", więc czytnik ekranu przeczyta tekst w innym języku, niż jest napisany.",
               Mender::Renderer, "Program tworzący PDF musi wpisać do pliku język z metadanych projektu."};
}

std::optional<Fault> undetermined(const CheckInput& input) {
  const auto& facts = input.facts;
  const auto& elements = facts.elements;
  const auto advice = "Podaj w pliku język dokumentu (Lang) albo język każdego tekstu.";
  std::vector<std::size_t> pages;
  // A page is listed once if any of its text-showing content has no known language. Content that
  // shows no text is ignored.
  for (std::size_t page = 0; page < facts.pages.size(); ++page) {
    const auto& uses = facts.pages[page].uses;
    if (std::any_of(uses.begin(), uses.end(), [&](const ContentUse& use) {
          return use.shows_text &&
                 !language_known(use.language, element_language(elements, use.element), facts.language);
        })) {
      pages.push_back(page);
    }
  }
  // Page text comes first: once any page is listed, descriptions, bookmarks and annotations are
  // not examined.
  if (!pages.empty()) {
    return Fault{"Czytnik ekranu nie wie, w jakim języku czytać tekst na stronach: " + page_list(pages) +
                     " (plik nie podaje języka dokumentu ani tego tekstu).",
                 maker(input), advice};
  }
  for (std::size_t index = 0; index < elements.size(); ++index) {
    const auto& element = elements[index];
    // These are the texts a reader speaks in place of the element, so they need a language even
    // when the element shows no page text.
    const bool described =
        !is_blank(element.alt) || (element.actual_text && !is_blank(*element.actual_text)) || element.has_expansion;
    // With no own level, the Lang that element_language finds for the element comes first, then
    // the document's.
    if (described && !language_known(std::nullopt, element_language(elements, index), facts.language)) {
      return Fault{"Czytnik ekranu nie wie, w jakim języku czytać opis elementu " + element.type + on_page(element) +
                       " (Alt, ActualText albo E).",
                   maker(input), advice};
    }
  }
  // Bookmarks lie outside the structure tree, so only the document's Lang can give their language.
  if (facts.has_outline && !names_language(facts.language)) {
    return Fault{"Czytnik ekranu nie wie, w jakim języku czytać zakładki pliku, bo plik nie podaje języka dokumentu.",
                 maker(input), "Podaj w pliku język dokumentu (Lang)."};
  }
  for (const auto& annotation : facts.annotations) {
    // A hidden annotation is never read out, so its Contents need no language. A visible one takes
    // its parent element's language, else the document's.
    if (annotation.has_contents && !annotation.hidden &&
        !language_known(std::nullopt, element_language(elements, annotation.parent), facts.language)) {
      return Fault{"Czytnik ekranu nie wie, w jakim języku czytać opis adnotacji " + annotation.subtype + " (" +
                       page_label(annotation.page) + ").",
                   maker(input), advice};
    }
  }
  return std::nullopt;
}

}  // namespace

CheckItem check_language(const CheckInput& input) {
  for (const auto& find : {malformed_tag, unlike_project, undetermined}) {
    if (auto fault = find(input)) return failed("language", std::move(*fault));
  }
  const auto& language = input.facts.language;
  // Reaching here without a document language means undetermined found every text covered by a
  // Lang of its own.
  if (!names_language(language)) {
    return passed("language", "Plik nie podaje języka dokumentu, ale każdy tekst ma podany swój język.");
  }
  return passed("language", "Język dokumentu: " + quoted(*language) + ".");
}

}  // namespace orvelle::pdf_check
