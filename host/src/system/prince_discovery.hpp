#pragma once

#include <optional>
#include <string>

#include "system/app_context.hpp"

namespace orvelle {

// The first place where something named Prince exists, in this order: the
// copies bundled beside the executable (D) and in the data directory (R),
// each entry of PATH, then the two system locations. The path is returned as
// it was formed, relative ones included. Looked up anew on every call.
std::optional<std::string> find_prince_executable(const AppContext& context);

}  // namespace orvelle
