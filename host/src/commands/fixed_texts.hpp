#pragma once

#include <string_view>

namespace orvelle {

// Kept without Polish diacritics on purpose: the page shows these exact bytes, so never "correct" them.
inline constexpr std::string_view kHtmlNotSavedText = "Nie udalo sie zapisac HTML do ";
inline constexpr std::string_view kTemporaryHtmlNotWrittenText = "Nie udalo sie zapisac tymczasowego HTML.";
inline constexpr std::string_view kTemporaryCssNotWrittenText = "Nie udalo sie zapisac tymczasowego CSS.";
inline constexpr std::string_view kPrinceFailedText = "Prince zakonczyl sie bledem: ";
inline constexpr std::string_view kPrinceNotFoundText =
    "Nie znaleziono programu Prince. Aplikacja sprawdza najpierw dolaczony Prince obok pliku EXE lub w "
    "katalogu resources, a potem PATH i domyslne lokalizacje Windows.";

}  // namespace orvelle
