#pragma once

#include <string>

#include "commands/command_handler.hpp"
#include "records/project.hpp"
#include "system/recovery_files.hpp"

namespace orvelle {

// The recovery copy: the unsaved project that the page hands over while the
// user works, kept as a project file in the application's state directory
// `state_dir` so that a crash or a closed window loses nothing. Each window
// (`window`) has a copy of its own, and offers only those of windows that
// have ended.

// Writes the window's copy; answers null.
CommandAnswer store_recovery_copy(const Project& project, const std::string& state_dir, WindowCopy& window);

// Answers null when no ended window left a copy. Otherwise, of their copies,
// newest first, the first that can be told about:
// {"state":"found","savedAt":ms,"project":...,"othersLeft":n} for a good one,
// which becomes the window's own copy, n being how many more wait;
// {"state":"damaged","movedTo":path} for one that could not be read as a
// project, which is moved aside first so that it is reported only once;
// {"state":"unreadable","path":path} for one that the system would not let us
// read, which stays where it is and is not reported to this window again.
// A window that has a copy of its own is offered none.
CommandAnswer read_recovery_copy(const std::string& state_dir, WindowCopy& window);

// Removes the window's copy; answers null, also when there was none.
CommandAnswer discard_recovery_copy(const std::string& state_dir, WindowCopy& window);

// The copy of the window that this process shows: one window per process.
WindowCopy& this_windows_copy();

}  // namespace orvelle
