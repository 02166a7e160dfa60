#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "system/app_context.hpp"

namespace orvelle {

// The export's error text when no candidate exists.
inline constexpr std::string_view kPrinceNotFoundText =
    "Nie znaleziono programu Prince. Aplikacja sprawdza najpierw dolaczony Prince obok pliku EXE lub w "
    "katalogu resources, a potem PATH i domyslne lokalizacje Windows.";

// The first place where something named Prince exists, in this order: the
// copies bundled beside the executable (D) and in the data directory (R),
// each entry of PATH, then the two system locations. The path is returned as
// it was formed, relative ones included. Looked up anew on every call.
std::optional<std::string> find_prince_executable(const AppContext& context);

}  // namespace orvelle
