#pragma once

#include <sys/stat.h>

#include <string>

#include "common/result.hpp"
#include "system/file_descriptor.hpp"

namespace orvelle {

// A regular file opened for reading, with its status as it was opened.
struct RegularFile {
  FileDescriptor fd;
  struct stat info;
};

// Opens `path` for reading without ever waiting: a FIFO without a writer or a
// device is refused, judged on what was opened rather than on the name (which
// may name something else by then), and so is a file above `largest_size` bytes.
Result<RegularFile> open_regular_file(const std::string& path, off_t largest_size);

}  // namespace orvelle
