#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "system/file_descriptor.hpp"

namespace orvelle {

// Paths are the file system's bytes; nothing here decodes them. A failure
// carries the system's description of its cause.

// Far above any project the editor makes (a 20 MB one is a stress test), and
// still a size that a load can hold in memory twice over.
inline constexpr std::size_t kLargestReadableFile = 256 * 1024 * 1024;

// The whole content of the regular file at `path`; fails when it cannot be
// opened or read (missing, no permission, ...), when it is anything but a
// regular file (a directory, a FIFO, a device such as /dev/zero), and when it
// holds more than kLargestReadableFile bytes. Never waits for a writer.
Result<std::string> read_whole_file(const std::string& path);

// A regular file opened for a reader that takes its descriptor over.
struct OpenedFile {
  FileDescriptor fd;  // at the start of the file
  std::uint64_t size = 0;
  // Changes whenever the file may have changed: its identity, size or change
  // time. Letters, digits, '-' and '.' only.
  std::string version;
};

// Opens the regular file at `path` for reading, refusing what read_whole_file
// refuses, with `largest_size` bytes as the bound. Never waits for a writer.
Result<OpenedFile> open_file_for_reading(const std::string& path, std::uint64_t largest_size);

// Writes `bytes` as the whole file at `path`, creating it or truncating it.
// Meant for files of our own, such as those in an export's temporary folder.
Result<void> write_whole_file(const std::string& path, std::string_view bytes);

// Saves the user's file without ever leaving it half-written: the bytes go to
// a new file beside the target, which then replaces the target in one rename.
// A symbolic link is written through to the file it names, an existing file
// keeps its permissions, and a failure leaves the old file as it was. Where no
// file can be made beside it (a folder the user may not write in), a writable
// file is rewritten in place instead, which a crash during the write can tear.
// Siblings that earlier saves of the same target left behind when they were
// killed are removed first.
Result<void> replace_file_safely(const std::string& path, std::string_view bytes);

}  // namespace orvelle
