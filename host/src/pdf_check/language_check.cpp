#include "pdf_check/language_check.hpp"

#include <glib.h>

#include <algorithm>

#include "common/utf8.hpp"
#include "pdf_check/element_queries.hpp"
#include "pdf_check/language_tag.hpp"
#include "pdf_check/project_expectations.hpp"

namespace orvelle::pdf_check {
namespace {

bool same_language(std::string_view a, std::string_view b) {
  return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// An empty Lang says that the language is not known.
bool names_language(const std::optional<std::string>& language) { return language && !is_blank(*language); }

bool is_malformed(const std::optional<std::string>& language) {
  return names_language(language) && !is_well_formed_language_tag(*language);
}

// The language a reader is told for a text: the nearest Lang around it
// (marked content, then its element and those above it, then the document),
// where an empty one says "not known" and hides those further out.
bool language_known(const std::optional<std::string>& own, const std::optional<std::string>& of_element,
                    const std::optional<std::string>& of_document) {
  if (own) return names_language(own);
  if (of_element) return names_language(of_element);
  return names_language(of_document);
}

std::string page_list(const std::vector<std::size_t>& pages) {
  std::string list;
  for (const auto page : pages) list += (list.empty() ? "" : ", ") + std::to_string(page + 1);
  return list;
}

std::optional<CheckItem> malformed_tag(const CheckInput& input) {
  const auto& facts = input.facts;
  if (is_malformed(facts.language)) {
    return failed("language", "Język dokumentu " + quoted(*facts.language) +
                                  " nie jest poprawnym znacznikiem języka, więc czytnik ekranu nie wie, jak czytać "
                                  "tekst.");
  }
  for (const auto& element : facts.elements) {
    if (is_malformed(element.language)) {
      return failed("language", "Element " + element.type + on_page(element) + " ma niepoprawny znacznik języka " +
                                    quoted(*element.language) + ".");
    }
  }
  for (std::size_t page = 0; page < facts.pages.size(); ++page) {
    for (const auto& use : facts.pages[page].uses) {
      if (is_malformed(use.language)) {
        return failed("language", "Tekst na stronie " + std::to_string(page + 1) + " ma niepoprawny znacznik języka " +
                                      quoted(*use.language) + ".");
      }
    }
  }
  return std::nullopt;
}

std::optional<CheckItem> unlike_project(const CheckInput& input) {
  const auto& language = input.facts.language;
  if (!input.project || !names_language(language)) return std::nullopt;
  if (same_language(*language, trimmed(input.project->metadata.language))) return std::nullopt;
  return failed("language", "Język pliku " + quoted(*language) + " różni się od języka projektu " +
                                quoted(input.project->metadata.language) + ".");
}

std::optional<CheckItem> undetermined(const CheckInput& input) {
  const auto& facts = input.facts;
  const auto& elements = facts.elements;
  std::vector<std::size_t> pages;
  for (std::size_t page = 0; page < facts.pages.size(); ++page) {
    const auto& uses = facts.pages[page].uses;
    if (std::any_of(uses.begin(), uses.end(), [&](const ContentUse& use) {
          return use.shows_text &&
                 !language_known(use.language, element_language(elements, use.element), facts.language);
        })) {
      pages.push_back(page);
    }
  }
  if (!pages.empty()) {
    return failed("language", "Czytnik ekranu nie wie, w jakim języku czytać tekst na stronach: " + page_list(pages) +
                                  " (plik nie podaje języka dokumentu ani tego tekstu).");
  }
  for (std::size_t index = 0; index < elements.size(); ++index) {
    const auto& element = elements[index];
    const bool described =
        !is_blank(element.alt) || (element.actual_text && !is_blank(*element.actual_text)) || element.has_expansion;
    if (described && !language_known(std::nullopt, element_language(elements, index), facts.language)) {
      return failed("language", "Nie wiadomo, w jakim języku jest opis elementu " + element.type + on_page(element) +
                                    " (Alt, ActualText albo E).");
    }
  }
  if (facts.has_outline && !names_language(facts.language)) {
    return failed("language", "Nie wiadomo, w jakim języku są zakładki pliku: plik nie podaje języka dokumentu.");
  }
  for (const auto& annotation : facts.annotations) {
    if (annotation.has_contents && !annotation.hidden &&
        !language_known(std::nullopt, element_language(elements, annotation.parent), facts.language)) {
      return failed("language", "Nie wiadomo, w jakim języku jest opis adnotacji " + annotation.subtype + " (" +
                                    page_label(annotation.page) + ").");
    }
  }
  return std::nullopt;
}

}  // namespace

CheckItem check_language(const CheckInput& input) {
  if (auto fault = malformed_tag(input)) return *fault;
  if (auto fault = unlike_project(input)) return *fault;
  if (auto fault = undetermined(input)) return *fault;
  const auto& language = input.facts.language;
  if (!names_language(language)) {
    return passed("language", "Plik nie podaje języka dokumentu, ale każdy tekst ma podany swój język.");
  }
  return passed("language", "Język dokumentu: " + quoted(*language) + ".");
}

}  // namespace orvelle::pdf_check
