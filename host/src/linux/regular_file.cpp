#include "linux/regular_file.hpp"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

namespace orvelle {

Result<RegularFile> open_regular_file(const std::string& path, off_t largest_size) {
  // O_NONBLOCK only matters for what is refused below: a FIFO would otherwise
  // wait here for a writer. It changes nothing for a regular file.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return fail(std::generic_category().message(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(std::generic_category().message(errno));
  if (!S_ISREG(info.st_mode)) return fail("not a regular file");
  if (info.st_size > largest_size) return fail(std::generic_category().message(EFBIG));
  return RegularFile{std::move(fd), info};
}

}  // namespace orvelle
