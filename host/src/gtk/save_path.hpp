#pragma once

#include <functional>
#include <optional>
#include <string>

#include "commands/file_dialogs.hpp"

namespace orvelle::gtk {

// Asked before a file that the save dialog never showed would be replaced;
// true means replace it.
using ReplaceQuestion = std::function<bool(const std::string& path)>;

// Finishes the path that a save dialog returned. GTK adds no extension to a
// typed name, so a name without one receives the filter's first extension.
// GTK asked about replacing only the name as typed: when the completed name is
// an existing file, `ask_to_replace` decides, and a "no" cancels the dialog.
// Paths from open dialogs, and names that have an extension, pass unchanged.
std::optional<std::string> complete_chosen_path(std::string chosen, const DialogRequest& request,
                                                const ReplaceQuestion& ask_to_replace);

}  // namespace orvelle::gtk
