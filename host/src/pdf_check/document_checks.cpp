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
    return failed(id, {"Metadane XMP nie są poprawnym XML, więc żaden program nie odczyta z nich " + what + ".",
                       maker(input), "Zapisz metadane XMP jako poprawny XML."});
  }
  return std::nullopt;
}

// A type that a reader cannot take for a standard one is read as a plain
// container, whatever it holds.
Fault role_map_fault(const CheckInput& input, const RoleMapFault& fault) {
  const auto type = quoted(fault.type);
  switch (fault.kind) {
    case RoleMapFault::Kind::StandardRemapped:
      return {"Mapa ról (RoleMap) zmienia znaczenie standardowego znacznika " + type +
                  ", więc czytniki ekranu mogą odczytać te elementy jako coś innego, niż są.",
              maker(input), "Usuń z mapy ról wpis dla " + type + "."};
    case RoleMapFault::Kind::Circular:
      return {"Mapa ról (RoleMap) odsyła znacznik " + type +
                  " w koło, więc czytnik ekranu nie pozna jego znaczenia i odczyta go jak zwykły pojemnik.",
              maker(input), "Popraw mapę ról tak, by " + type + " prowadził do standardowego znacznika."};
    case RoleMapFault::Kind::NoStandardType:
      break;
  }
  return {"Znacznik " + type +
              " nie jest standardowy, a mapa ról (RoleMap) nie prowadzi go do żadnego standardowego, więc czytnik "
              "ekranu odczyta go jak zwykły pojemnik.",
          maker(input), "Dodaj do mapy ról przypisanie " + type + " do standardowego znacznika."};
}

// The pages where a count of PageFacts is not zero.
std::vector<std::size_t> pages_with(const CheckInput& input, std::size_t PageFacts::*count) {
  std::vector<std::size_t> found;
  for (std::size_t page = 0; page < input.facts.pages.size(); ++page) {
    if (input.facts.pages[page].*count > 0) found.push_back(page);
  }
  return found;
}

}  // namespace

CheckItem check_tagged(const CheckInput& input) {
  const auto& facts = input.facts;
  if (!facts.marked && !facts.has_structure_tree) {
    return failed("tagged", {"Plik nie ma znaczników, więc czytnik ekranu odczyta z niego tylko goły tekst, bez "
                             "nagłówków, list, tabel i opisów obrazów.",
                             maker(input), "Utwórz PDF z tagami (otagowany PDF z drzewem struktury)."});
  }
  if (!facts.marked) {
    return failed("tagged", {"Plik nie jest oznaczony jako otagowany (MarkInfo Marked), więc czytniki ekranu mogą "
                             "pominąć jego znaczniki.",
                             maker(input), "Ustaw w pliku MarkInfo Marked na true."});
  }
  if (!facts.has_structure_tree) {
    return failed("tagged", {"Plik nie ma drzewa struktury, więc czytnik ekranu nie pozna jego nagłówków, list, "
                             "tabel ani obrazów.",
                             maker(input), "Utwórz PDF z tagami (otagowany PDF z drzewem struktury)."});
  }
  if (facts.suspects) {
    return failed("tagged", {"Plik sam ostrzega (MarkInfo Suspects), że jego znaczniki mogą nie odpowiadać treści, "
                             "więc czytniki ekranu mogą im nie ufać.",
                             maker(input), "Popraw znaczniki i usuń z pliku ostrzeżenie Suspects."});
  }
  if (!facts.role_map_faults.empty()) return failed("tagged", role_map_fault(input, facts.role_map_faults.front()));
  if (facts.structure_cut_short) {
    return manual("tagged", "Drzewo struktury ma ponad " + std::to_string(kMaxStructureElements) +
                                " elementów; sprawdzono tylko je, resztę sprawdź innym narzędziem.");
  }
  return passed("tagged", "Plik jest otagowany i ma drzewo struktury.");
}

CheckItem check_encryption(const CheckInput& input) {
  const auto& facts = input.facts;
  // An export never encrypts: an encrypted file was changed after it.
  const auto advice = "Zapisz plik bez szyfrowania albo z uprawnieniem do odczytu przez czytniki ekranu.";
  if (!facts.encrypted) return passed("encryption", "Plik nie jest zaszyfrowany.");
  if (!facts.has_permissions) {
    return failed("encryption", {"Plik jest zaszyfrowany i nie mówi (brak uprawnień P), czy czytniki ekranu mogą "
                                 "odczytać jego treść, więc mogą go odrzucić.",
                                 Mender::File, advice});
  }
  if (!facts.permits_accessibility) {
    return failed("encryption", {"Plik jest zaszyfrowany tak, że czytniki ekranu nie mogą odczytać jego treści.",
                                 Mender::File, advice});
  }
  return passed("encryption",
                "Plik jest zaszyfrowany bez hasła do otwarcia i pozwala czytnikom ekranu odczytać "
                "treść.");
}

CheckItem check_pdfua_id(const CheckInput& input) {
  if (input.project && !input.project->metadata.pdfUa) {
    return passed("pdfua-id", "Projekt nie wymaga PDF/UA, więc deklaracja nie jest potrzebna.");
  }
  const auto xmp = xmp_of(input);
  if (auto unread = unreadable_xmp("pdfua-id", input, xmp, "deklaracji PDF/UA")) return *unread;
  const auto& part = xmp.pdfua_part;
  const auto advice = "Dopisz do metadanych XMP deklarację PDF/UA-1 (pdfuaid:part 1).";
  if (!part) {
    return failed("pdfua-id", {"Plik nie deklaruje zgodności z PDF/UA (pdfuaid:part w metadanych XMP), więc "
                               "programy i czytniki nie wiedzą, że ma być dostępny.",
                               maker(input), advice});
  }
  if (trimmed(*part) != "1") {
    return failed("pdfua-id",
                  {"Plik deklaruje PDF/UA część " + quoted(*part) + ", a nie część 1, której zasady tu obowiązują.",
                   maker(input), advice});
  }
  return passed("pdfua-id", "Metadane XMP deklarują zgodność z PDF/UA-1.");
}

CheckItem check_title(const CheckInput& input) {
  const auto xmp = xmp_of(input);
  if (auto unread = unreadable_xmp("title", input, xmp, "tytułu dokumentu")) return *unread;
  const auto& title = xmp.title;
  const auto advice = "Wpisz tytuł dokumentu do metadanych XMP (dc:title).";
  if (!title) {
    return failed("title", {"Plik nie podaje tytułu w metadanych XMP (dc:title), więc czytnik ekranu przedstawi "
                            "dokument nazwą pliku.",
                            maker(input), advice});
  }
  if (is_blank(display_text(*title))) {
    return failed("title", {"Tytuł w metadanych XMP jest pusty, więc czytnik ekranu przedstawi dokument nazwą pliku.",
                            maker(input), advice});
  }
  if (input.project && trimmed(*title) != trimmed(input.project->metadata.title)) {
    return failed("title",
                  {"Plik podaje tytuł " + quoted(*title) + ", a projekt " + quoted(input.project->metadata.title) +
                       ", więc czytelnik usłyszy inny tytuł niż ten w projekcie.",
                   Mender::Renderer, "Program tworzący PDF musi wpisać do pliku tytuł z metadanych projektu."});
  }
  return passed("title", "Tytuł dokumentu: " + quoted(*title) + ".");
}

CheckItem check_display_title(const CheckInput& input) {
  if (!input.facts.display_doc_title) {
    return failed("display-title", {"Przeglądarka PDF pokaże na pasku nazwę pliku zamiast tytułu dokumentu (brak "
                                    "DisplayDocTitle), a czytnik ekranu ją przeczyta.",
                                    maker(input), "Ustaw w preferencjach wyświetlania pliku DisplayDocTitle na true."});
  }
  return passed("display-title", "Przeglądarka PDF pokaże tytuł dokumentu zamiast nazwy pliku.");
}

CheckItem check_fonts(const CheckInput& input) {
  for (const auto& font : input.facts.fonts) {
    const auto name = "Czcionka " + font.name + " (" + page_label(font.page) + ")";
    // Text that is never visible (rendering mode 3, as in the text layer of
    // a scan) needs no glyphs of its own.
    if (!font.embedded && !font.only_invisible) {
      return failed("fonts", {name + " nie jest osadzona w pliku, więc na innym komputerze tekst może wyglądać "
                                     "inaczej albo nie dać się odczytać.",
                              maker(input), "Osadź czcionkę w pliku."});
    }
    if (!font.maps_to_unicode) {
      return failed("fonts", {name + " nie ma odwzorowania znaków na Unicode (ToUnicode), więc czytnik ekranu może "
                                     "odczytać jej tekst jako przypadkowe znaki.",
                              maker(input), "Dodaj czcionce mapę ToUnicode."});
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
    return failed("tab-order", {"Na stronach: " + page_list(pages) +
                                    " klawisz Tab przechodzi po łączach i polach w innej kolejności niż czytanie "
                                    "(brak kolejności tabulacji według struktury, Tabs /S).",
                                maker(input), "Ustaw stronom z adnotacjami kolejność tabulacji Tabs /S."});
  }
  return passed("tab-order", "Każda strona z adnotacjami ma kolejność tabulacji według struktury.");
}

CheckItem check_untagged_content(const CheckInput& input) {
  std::vector<std::size_t> unread;
  std::size_t operations = 0;
  for (std::size_t page = 0; page < input.facts.pages.size(); ++page) {
    if (!input.facts.pages[page].content_complete) unread.push_back(page);
    operations += input.facts.pages[page].untagged_operations;
  }
  if (const auto pages = pages_with(input, &PageFacts::untagged_operations); !pages.empty()) {
    return failed("untagged-content",
                  {"Na stronach: " + page_list(pages) +
                       " jest treść poza znacznikami i nieoznaczona jako ozdoba (artefakt), więc czytnik ekranu "
                       "pominie ją albo przeczyta nie w porządku (operacji rysowania: " +
                       std::to_string(operations) + ").",
                   maker(input), "Oznacz tę treść w strukturze, a ozdoby (linie, tła, numery stron) jako artefakty."});
  }
  if (const auto hidden = pages_with(input, &PageFacts::tagged_in_artifacts); !hidden.empty()) {
    return failed("untagged-content", {"Na stronach: " + page_list(hidden) +
                                           " treść otagowana jest schowana w artefakcie, więc czytnik ekranu jej nie "
                                           "przeczyta.",
                                       maker(input), "Wyjmij tę treść z artefaktu."});
  }
  if (const auto cut = pages_with(input, &PageFacts::artifacts_in_tagged); !cut.empty()) {
    return failed("untagged-content", {"Na stronach: " + page_list(cut) +
                                           " artefakt przerywa treść otagowaną, więc czytnik ekranu może przeczytać ją "
                                           "z lukami.",
                                       maker(input), "Wyjmij artefakt z treści otagowanej."});
  }
  if (!unread.empty()) {
    return manual("untagged-content", "Treść stron ma po rozpakowaniu ponad " +
                                          std::to_string(kMaxContentBytes / (1024 * 1024)) +
                                          " MB; nie sprawdzono jej na stronach: " + page_list(unread) + ".");
  }
  return passed("untagged-content", "Cała treść stron należy do struktury albo jest oznaczona jako artefakt.");
}

}  // namespace orvelle::pdf_check
