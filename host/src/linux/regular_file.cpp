/*
 * Opens a path read-only and keeps it only when fstat on the opened descriptor shows a regular
 * file no larger than the given size, then reads such a file whole. read_to_end first fills a
 * buffer sized from the size recorded at open, then reads on in 64 KiB chunks, so a file that grew
 * since is read to its end, failing once the total passes the limit.
 */
#include "linux/regular_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orvelle {

Result<RegularFile> open_regular_file(const std::string& path, off_t largest_size) {
  // O_NONBLOCK only matters for what is refused below: a FIFO would otherwise
  // wait here for a writer. It changes nothing for a regular file.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  // errno is read right after the failing call, before anything else can change it.
  if (!fd.valid()) return fail(std::generic_category().message(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(std::generic_category().message(errno));
  if (!S_ISREG(info.st_mode)) return fail("not a regular file");
  // The refusal is reported as the system's own text for EFBIG.
  if (info.st_size > largest_size) return fail(std::generic_category().message(EFBIG));
  return RegularFile{std::move(fd), info};
}

Result<std::string> read_to_end(const RegularFile& file, std::size_t largest_size) {
  const int fd = file.fd.get();
  // A file that shrank since it was opened hits end of file early, and the resize below trims the
  // unread zeros.
  std::string content(static_cast<std::size_t>(file.info.st_size), '\0');
  std::size_t filled = 0;
  while (filled < content.size()) {
    const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
    if (got == 0) break;
    // EINTR means a signal cut the read short before any data, so the loop just tries again.
    if (got < 0 && errno != EINTR) return fail(std::generic_category().message(errno));
    if (got > 0) filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) return content;
    if (got < 0 && errno != EINTR) return fail(std::generic_category().message(errno));
    if (got > 0) content.append(chunk, static_cast<std::size_t>(got));
    if (content.size() > largest_size) return fail(std::generic_category().message(EFBIG));
  }
}

}  // namespace orvelle
