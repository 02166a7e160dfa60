/*
 * Checks the document as a whole. Each function reads the facts gathered in CheckInput, and the
 * project when there is one, and returns a single CheckItem: failed at the first problem it finds,
 * otherwise passed with a short summary. The XMP checks parse the XMP packet again on each call
 * through xmp_of. Checks given a project compare the file's title and language with the project's.
 * Page checks collect zero-based page indices and report them one-based through page_list.
 */
#include "pdf_check/document_checks.hpp"

#include <glib.h>

#include "common/utf8.hpp"
#include "pdf_check/language_tag.hpp"
#include "pdf_check/project_expectations.hpp"
#include "pdf_check/xmp_metadata.hpp"

namespace orvelle::pdf_check {
namespace {

// With no XMP in the file, this returns empty statements, so a check fails the same way as when
// the XMP lacks the field.
XmpStatements xmp_of(const CheckInput& input) {
  return input.facts.xmp ? read_xmp_statements(*input.facts.xmp) : XmpStatements{};
}

// Case-insensitive ASCII comparison that also requires equal length: "pl-PL" matches "pl-pl", but
// "pl" never matches "pl-PL". Neither side is trimmed here.
bool same_language(std::string_view a, std::string_view b) {
  return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Zero-based indices become one-based numbers joined by ", ": {0, 2} gives "1, 3", and an empty
// list gives an empty string.
std::string page_list(const std::vector<std::size_t>& pages) {
  std::string list;
  for (const auto page : pages) list += (list.empty() ? "" : ", ") + std::to_string(page + 1);
  return list;
}

}  // namespace

CheckItem check_tagged(const CheckInput& input) {
  const auto& facts = input.facts;
  // When both the Marked flag and the structure tree are missing, one message names both;
  // otherwise the branches below name whichever one is missing.
  if (!facts.marked && !facts.has_structure_tree) {
    return failed("tagged", "Plik nie jest otagowany: nie ma oznaczenia Marked ani drzewa struktury.");
  }
  if (!facts.marked) return failed("tagged", "Katalog pliku nie oznacza go jako otagowanego (MarkInfo Marked).");
  if (!facts.has_structure_tree) return failed("tagged", "Plik nie ma drzewa struktury.");
  return passed("tagged", "Plik jest otagowany i ma drzewo struktury.");
}

CheckItem check_pdfua_id(const CheckInput& input) {
  // A project that does not require PDF/UA passes this check without reading the XMP; with no
  // project, the declaration is always required.
  if (input.project && !input.project->metadata.pdfUa) {
    return passed("pdfua-id", "Projekt nie wymaga PDF/UA, więc deklaracja nie jest potrzebna.");
  }
  const auto part = xmp_of(input).pdfua_part;
  if (!part) return failed("pdfua-id", "Metadane XMP nie deklarują zgodności z PDF/UA (pdfuaid:part).");
  // The part is trimmed before the comparison, so " 1 " passes and "2" fails.
  if (trimmed(*part) != "1")
    return failed("pdfua-id", "Metadane XMP deklarują PDF/UA część " + quoted(*part) + ", a nie część 1.");
  return passed("pdfua-id", "Metadane XMP deklarują zgodność z PDF/UA-1.");
}

CheckItem check_title(const CheckInput& input) {
  const auto title = xmp_of(input).title;
  if (!title) return failed("title", "Metadane XMP nie podają tytułu dokumentu (dc:title).");
  // A title that is present but blank once passed through display_text fails separately from a
  // missing one.
  if (is_blank(display_text(*title))) return failed("title", "Tytuł dokumentu w metadanych XMP jest pusty.");
  // Both titles are trimmed, then compared exactly, so titles that differ only in case do not
  // match.
  if (input.project && trimmed(*title) != trimmed(input.project->metadata.title)) {
    return failed("title", "Tytuł w pliku " + quoted(*title) + " różni się od tytułu projektu " +
                               quoted(input.project->metadata.title) + ".");
  }
  return passed("title", "Tytuł dokumentu: " + quoted(*title) + ".");
}

CheckItem check_display_title(const CheckInput& input) {
  if (!input.facts.display_doc_title) {
    return failed("display-title", "Przeglądarka PDF pokaże nazwę pliku zamiast tytułu (brak DisplayDocTitle).");
  }
  return passed("display-title", "Przeglądarka PDF pokaże tytuł dokumentu zamiast nazwy pliku.");
}

CheckItem check_language(const CheckInput& input) {
  const auto& language = input.facts.language;
  // A missing or blank Lang fails before the tag's form is checked.
  if (!language || is_blank(*language)) return failed("language", "Plik nie podaje języka dokumentu (Lang).");
  if (!is_well_formed_language_tag(*language)) {
    return failed("language", "Język dokumentu " + quoted(*language) + " nie jest poprawnym znacznikiem języka.");
  }
  // Only the project's language is trimmed; the file's language is compared as it stands, ignoring
  // ASCII case.
  if (input.project && !same_language(*language, trimmed(input.project->metadata.language))) {
    return failed("language", "Język pliku " + quoted(*language) + " różni się od języka projektu " +
                                  quoted(input.project->metadata.language) + ".");
  }
  return passed("language", "Język dokumentu: " + quoted(*language) + ".");
}

CheckItem check_fonts(const CheckInput& input) {
  // Stops at the first offending font. Embedding is tested before ToUnicode, so a font failing
  // both is reported as not embedded. An empty font list passes with a count of 0.
  for (const auto& font : input.facts.fonts) {
    if (!font.embedded) {
      return failed("fonts", "Czcionka " + font.name + " (" + page_label(font.page) + ") nie jest osadzona w pliku.");
    }
    if (!font.maps_to_unicode) {
      return failed("fonts", "Czcionka " + font.name + " (" + page_label(font.page) +
                                 ") nie ma odwzorowania znaków na Unicode (ToUnicode).");
    }
  }
  return passed("fonts", "Czcionki tekstu są osadzone i mają odwzorowanie na Unicode (liczba: " +
                             std::to_string(input.facts.fonts.size()) + ").");
}

CheckItem check_tab_order(const CheckInput& input) {
  std::vector<std::size_t> pages;
  for (std::size_t page = 0; page < input.facts.pages.size(); ++page) {
    const auto& facts = input.facts.pages[page];
    // A page without annotations is never listed, whatever its Tabs value is.
    if (facts.has_annotations && !facts.structure_tab_order) pages.push_back(page);
  }
  if (!pages.empty()) {
    return failed("tab-order", "Strony z adnotacjami bez kolejności tabulacji według struktury (Tabs /S): " +
                                   page_list(pages) + ".");
  }
  return passed("tab-order", "Każda strona z adnotacjami ma kolejność tabulacji według struktury.");
}

CheckItem check_untagged_content(const CheckInput& input) {
  std::vector<std::size_t> pages;
  std::size_t operations = 0;
  // Sums the operations over every page and lists each page whose count is above zero.
  for (std::size_t page = 0; page < input.facts.pages.size(); ++page) {
    const auto count = input.facts.pages[page].untagged_operations;
    if (count > 0) pages.push_back(page);
    operations += count;
  }
  if (!pages.empty()) {
    return failed("untagged-content", "Treść poza strukturą, nieoznaczona jako artefakt (operacji rysowania: " +
                                          std::to_string(operations) + "), na stronach: " + page_list(pages) + ".");
  }
  return passed("untagged-content", "Cała treść stron należy do struktury albo jest oznaczona jako artefakt.");
}

}  // namespace orvelle::pdf_check
