#pragma once

#include <string>

namespace orvelle {

// The application's own place for what it keeps between runs, following the
// XDG base directories: $XDG_STATE_HOME/orvelle, by default
// ~/.local/state/orvelle. Read from the environment on every call.
std::string application_state_dir();

}  // namespace orvelle
