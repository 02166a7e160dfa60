#pragma once

#include <cstdint>
#include <string>

#include "common/result.hpp"

namespace orvelle {

// The application's own place for what it keeps between runs, following the
// XDG base directories: $XDG_STATE_HOME/orvelle, by default
// ~/.local/state/orvelle. Read from the environment on every call. A failure
// below carries the system's description of its cause.
std::string application_state_dir();

// Creates `path` and any missing parents, readable by the user alone.
Result<void> make_private_directory(const std::string& path);

// Whether anything (a file, a directory, a dangling link) has this name.
bool path_exists(const std::string& path);

// The time of the file's last change in milliseconds since the Unix epoch.
Result<std::int64_t> modified_time_ms(const std::string& path);

// Renames within one file system; never replaces an existing `to`.
Result<void> move_file(const std::string& from, const std::string& to);

// Succeeds when no file of this name exists afterwards.
Result<void> remove_file(const std::string& path);

}  // namespace orvelle
