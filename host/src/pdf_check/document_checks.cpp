#include "pdf_check/document_checks.hpp"

#include "common/utf8.hpp"
#include "pdf_check/project_expectations.hpp"
#include "pdf_check/xmp_metadata.hpp"

namespace orvelle::pdf_check {
namespace {

XmpStatements xmp_of(const CheckInput& input) {
  return input.facts.xmp ? read_xmp_statements(*input.facts.xmp) : XmpStatements{};
}

// Metadata that could not be read says nothing either way; metadata that is
// not XML says nothing to any reader.
std::optional<CheckItem> unreadable_xmp(const char* id, const CheckInput& input, const XmpStatements& xmp,
                                        const std::string& what) {
  if (input.facts.xmp_too_large) {
    return manual(id, "Metadane XMP mają ponad " + std::to_string(kMaxXmpBytes / (1024 * 1024)) +
                          " MB, więc ich nie odczytano; " + what + " sprawdź innym narzędziem.");
  }
  if (xmp.reading == XmpStatements::Reading::TooDeep) {
    return manual(id, "Metadane XMP są zagnieżdżone głębiej niż " + std::to_string(kMaxXmpDepth) +
                          " poziomów, więc ich nie odczytano; " + what + " sprawdź innym narzędziem.");
  }
  if (input.facts.xmp && xmp.reading == XmpStatements::Reading::NotWellFormed) {
    return failed(id, "Metadane XMP nie są poprawnym XML, więc żaden czytnik nie odczyta z nich " + what + ".");
  }
  return std::nullopt;
}

std::string page_list(const std::vector<std::size_t>& pages) {
  std::string list;
  for (const auto page : pages) list += (list.empty() ? "" : ", ") + std::to_string(page + 1);
  return list;
}

// A type that a reader cannot take for a standard one is read as a plain
// container, whatever it holds.
std::string role_map_message(const RoleMapFault& fault) {
  const auto type = quoted(fault.type);
  switch (fault.kind) {
    case RoleMapFault::Kind::StandardRemapped:
      return "Mapa ról zmienia znaczenie standardowego znacznika " + type + ", czego standard zabrania.";
    case RoleMapFault::Kind::Circular:
      return "Mapa ról odsyła znacznik " + type + " w koło, więc czytnik nie pozna jego znaczenia.";
    case RoleMapFault::Kind::NoStandardType:
      break;
  }
  return "Znacznik " + type + " nie jest standardowy i mapa ról nie prowadzi go do żadnego standardowego.";
}

}  // namespace

CheckItem check_tagged(const CheckInput& input) {
  const auto& facts = input.facts;
  if (!facts.marked && !facts.has_structure_tree) {
    return failed("tagged", "Plik nie jest otagowany: nie ma oznaczenia Marked ani drzewa struktury.");
  }
  if (!facts.marked) return failed("tagged", "Katalog pliku nie oznacza go jako otagowanego (MarkInfo Marked).");
  if (!facts.has_structure_tree) return failed("tagged", "Plik nie ma drzewa struktury.");
  if (facts.suspects) {
    return failed("tagged", "Plik sam ostrzega, że jego znaczniki mogą być błędne (MarkInfo Suspects).");
  }
  if (!facts.role_map_faults.empty()) return failed("tagged", role_map_message(facts.role_map_faults.front()));
  if (facts.structure_cut_short) {
    return manual("tagged", "Drzewo struktury ma ponad " + std::to_string(kMaxStructureElements) +
                                " elementów; sprawdzono tylko je, resztę sprawdź innym narzędziem.");
  }
  return passed("tagged", "Plik jest otagowany i ma drzewo struktury.");
}

CheckItem check_pdfua_id(const CheckInput& input) {
  if (input.project && !input.project->metadata.pdfUa) {
    return passed("pdfua-id", "Projekt nie wymaga PDF/UA, więc deklaracja nie jest potrzebna.");
  }
  const auto xmp = xmp_of(input);
  if (auto unread = unreadable_xmp("pdfua-id", input, xmp, "deklaracji PDF/UA")) return *unread;
  const auto& part = xmp.pdfua_part;
  if (!part) return failed("pdfua-id", "Metadane XMP nie deklarują zgodności z PDF/UA (pdfuaid:part).");
  if (trimmed(*part) != "1")
    return failed("pdfua-id", "Metadane XMP deklarują PDF/UA część " + quoted(*part) + ", a nie część 1.");
  return passed("pdfua-id", "Metadane XMP deklarują zgodność z PDF/UA-1.");
}

CheckItem check_title(const CheckInput& input) {
  const auto xmp = xmp_of(input);
  if (auto unread = unreadable_xmp("title", input, xmp, "tytułu dokumentu")) return *unread;
  const auto& title = xmp.title;
  if (!title) return failed("title", "Metadane XMP nie podają tytułu dokumentu (dc:title).");
  if (is_blank(display_text(*title))) return failed("title", "Tytuł dokumentu w metadanych XMP jest pusty.");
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

CheckItem check_encryption(const CheckInput& input) {
  const auto& facts = input.facts;
  if (!facts.encrypted) return passed("encryption", "Plik nie jest zaszyfrowany.");
  if (!facts.has_permissions) {
    return failed("encryption",
                  "Plik jest zaszyfrowany, a nie mówi, czy czytniki ekranu mogą odczytać jego treść "
                  "(brak uprawnień P).");
  }
  if (!facts.permits_accessibility) {
    return failed("encryption", "Plik jest zaszyfrowany tak, że czytniki ekranu nie mogą odczytać jego treści.");
  }
  return passed("encryption",
                "Plik jest zaszyfrowany bez hasła do otwarcia i pozwala czytnikom ekranu odczytać "
                "treść.");
}

CheckItem check_fonts(const CheckInput& input) {
  for (const auto& font : input.facts.fonts) {
    // Text that is never visible (rendering mode 3, as in the text layer of
    // a scan) needs no glyphs of its own.
    if (!font.embedded && !font.only_invisible) {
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
    if (facts.has_annotations && !facts.structure_tab_order) pages.push_back(page);
  }
  if (!pages.empty()) {
    return failed("tab-order", "Strony z adnotacjami bez kolejności tabulacji według struktury (Tabs /S): " +
                                   page_list(pages) + ".");
  }
  return passed("tab-order", "Każda strona z adnotacjami ma kolejność tabulacji według struktury.");
}

CheckItem check_untagged_content(const CheckInput& input) {
  std::vector<std::size_t> unread;
  for (std::size_t page = 0; page < input.facts.pages.size(); ++page) {
    if (!input.facts.pages[page].content_complete) unread.push_back(page);
  }
  std::vector<std::size_t> pages;
  std::size_t operations = 0;
  for (std::size_t page = 0; page < input.facts.pages.size(); ++page) {
    const auto count = input.facts.pages[page].untagged_operations;
    if (count > 0) pages.push_back(page);
    operations += count;
  }
  if (!pages.empty()) {
    return failed("untagged-content", "Treść poza strukturą, nieoznaczona jako artefakt (operacji rysowania: " +
                                          std::to_string(operations) + "), na stronach: " + page_list(pages) + ".");
  }
  const auto pages_with = [&](std::size_t PageFacts::*count) {
    std::vector<std::size_t> found;
    for (std::size_t page = 0; page < input.facts.pages.size(); ++page) {
      if (input.facts.pages[page].*count > 0) found.push_back(page);
    }
    return found;
  };
  if (const auto hidden = pages_with(&PageFacts::tagged_in_artifacts); !hidden.empty()) {
    return failed("untagged-content",
                  "Treść otagowana wewnątrz artefaktu jest ukryta przed czytnikami ekranu, na "
                  "stronach: " +
                      page_list(hidden) + ".");
  }
  if (const auto cut = pages_with(&PageFacts::artifacts_in_tagged); !cut.empty()) {
    return failed("untagged-content", "Artefakt wewnątrz treści otagowanej, na stronach: " + page_list(cut) + ".");
  }
  if (!unread.empty()) {
    return manual("untagged-content", "Treść stron ma po rozpakowaniu ponad " +
                                          std::to_string(kMaxContentBytes / (1024 * 1024)) +
                                          " MB; nie sprawdzono jej na stronach: " + page_list(unread) + ".");
  }
  return passed("untagged-content", "Cała treść stron należy do struktury albo jest oznaczona jako artefakt.");
}

}  // namespace orvelle::pdf_check
