#pragma once

#include <string>
#include <string_view>

#include "common/result.hpp"

namespace orvelle {

// Paths are the file system's bytes; nothing here decodes them. A failure
// carries the system's description of its cause.

// The whole content of the file at `path`; fails when it cannot be opened or
// read (missing, a directory, no permission, ...).
Result<std::string> read_whole_file(const std::string& path);

// Writes `bytes` as the whole file at `path`, creating it or truncating it.
// Meant for files of our own, such as those in an export's temporary folder.
Result<void> write_whole_file(const std::string& path, std::string_view bytes);

// Saves the user's file without ever leaving it half-written: the bytes go to
// a new file beside the target, which then replaces the target in one rename.
// A symbolic link is written through to the file it names, an existing file
// keeps its permissions, and a failure leaves the old file as it was.
Result<void> replace_file_safely(const std::string& path, std::string_view bytes);

}  // namespace orvelle
