#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvelle {

// Paths are the file system's bytes; nothing here decodes them.

// The whole content of the file at `path`, or nothing when it cannot be opened
// or read (missing, a directory, no permission, ...).
std::optional<std::string> read_whole_file(const std::string& path);

// Writes `bytes` as the whole file at `path`, creating it or truncating it.
// Meant for files of our own, such as those in an export's temporary folder.
bool write_whole_file(const std::string& path, std::string_view bytes);

// Saves the user's file without ever leaving it half-written: the bytes go to
// a new file beside the target, which then replaces the target in one rename.
// A symbolic link is written through to the file it names, an existing file
// keeps its permissions, and a failure leaves the old file as it was.
bool replace_file_safely(const std::string& path, std::string_view bytes);

}  // namespace orvelle
