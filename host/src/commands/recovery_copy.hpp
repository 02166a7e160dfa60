#pragma once

#include <string>

#include "commands/command_handler.hpp"
#include "records/project.hpp"

namespace orvelle {

// The recovery copy: the one unsaved project that the page hands over while
// the user works, kept as a project file in the application's state directory
// `state_dir` so that a crash or a closed window loses nothing.

// Writes the copy with the same safe save as a project; answers null.
CommandAnswer store_recovery_copy(const Project& project, const std::string& state_dir);

// Answers null when there is no copy, {"state":"found","savedAt":ms,"project":...}
// for a good one, and {"state":"damaged","movedTo":path} for one that could not
// be read, which is moved aside first so that it is reported only once.
CommandAnswer read_recovery_copy(const std::string& state_dir);

// Removes the copy; answers null, also when there was none.
CommandAnswer discard_recovery_copy(const std::string& state_dir);

}  // namespace orvelle
