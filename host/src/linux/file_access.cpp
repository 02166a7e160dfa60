#include "system/file_access.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "linux/path_parts.hpp"
#include "linux/regular_file.hpp"
#include "linux/temporary_sibling.hpp"
#include "system/file_descriptor.hpp"

namespace orvelle {
namespace {

// The system's description of the failure that `errno` holds now.
Error system_failure() { return fail(std::generic_category().message(errno)); }

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The file that a write to `path` lands in: symbolic links followed to their
// end, dangling ones included. Fails on a loop of links.
Result<std::string> resolve_links(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return system_failure();
    link.resize(static_cast<std::size_t>(length));
    path = link.front() == '/' ? link : folder_of(path) + "/" + link;
  }
  return fail(std::generic_category().message(ELOOP));
}

// Fills a file that did not exist before this save; removing it again after
// a failed write loses nothing.
Result<void> fill_new_file(FileDescriptor& fd, const std::string& path, std::string_view bytes) {
  if (write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.close()) return {};
  Error failure = system_failure();
  ::unlink(path.c_str());
  return failure;
}

enum class NewFile { Created, ExistsNow };

// A file that did not exist appears whole or not at all: it is written
// unnamed in its folder and gets its name only once complete, so a crash
// half-way leaves nothing behind. Where the file system has no unnamed files,
// it is created under its name and filled. Someone else may create the name
// meanwhile; the caller then replaces that file like any other.
Result<NewFile> create_new_file(const std::string& target, std::string_view bytes) {
  FileDescriptor unnamed(::open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (!unnamed.valid() && errno != EOPNOTSUPP && errno != EISDIR) return system_failure();
  if (!unnamed.valid()) {
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) return errno == EEXIST ? Result<NewFile>(NewFile::ExistsNow) : system_failure();
    auto filled = fill_new_file(fd, target, bytes);
    if (!filled) return fail(filled.error());
    return NewFile::Created;
  }
  if (!write_all(unnamed.get(), bytes) || ::fsync(unnamed.get()) != 0) return system_failure();
  const std::string by_descriptor = "/proc/self/fd/" + std::to_string(unnamed.get());
  if (::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return NewFile::Created;
  }
  return errno == EEXIST ? Result<NewFile>(NewFile::ExistsNow) : system_failure();
}

// The fallback for a writable file in a folder where no sibling can be made:
// the file itself is rewritten, which keeps its identity (owner, mode, links).
// Space is reserved before anything is overwritten, so a full disk leaves the
// old content whole; only a crash during the write itself can tear the file.
Result<void> overwrite_in_place(const std::string& target, std::string_view bytes) {
  FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0) return system_failure();
  if (!S_ISREG(info.st_mode)) return fail("not a regular file");
  const auto size = static_cast<off_t>(bytes.size());
  if (size > 0 && ::fallocate(fd.get(), 0, 0, size) != 0 && errno != EOPNOTSUPP) return system_failure();
  if (write_all(fd.get(), bytes) && ::ftruncate(fd.get(), size) == 0 && ::fsync(fd.get()) == 0 && fd.close()) {
    return {};
  }
  return system_failure();
}

Result<void> replace_existing_file(const std::string& target, const struct stat& target_info, std::string_view bytes) {
  auto sibling = create_temporary_sibling(target);
  if (!sibling) return overwrite_in_place(target, bytes);
  FileDescriptor& fd = sibling->fd;
  // Ownership can only be kept where we may give it away; the mode always.
  [[maybe_unused]] const int owner_kept = ::fchown(fd.get(), target_info.st_uid, target_info.st_gid);
  const bool written = ::fchmod(fd.get(), target_info.st_mode & 07777) == 0 && write_all(fd.get(), bytes) &&
                       ::fsync(fd.get()) == 0 && fd.close();
  if (written && ::rename(sibling->path.c_str(), target.c_str()) == 0) return {};
  Error failure = system_failure();
  ::unlink(sibling->path.c_str());
  return failure;
}

}  // namespace

Result<std::string> read_whole_file(const std::string& path) {
  auto file = open_regular_file(path, static_cast<off_t>(kLargestReadableFile));
  if (!file) return fail(file.error());
  const int fd = file->fd.get();
  // Read straight into a string of the file's size, then whatever follows
  // (a file that grew meanwhile), up to the limit.
  std::string content(static_cast<std::size_t>(file->info.st_size), '\0');
  std::size_t filled = 0;
  while (filled < content.size()) {
    const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
    if (got == 0) break;
    if (got < 0 && errno != EINTR) return system_failure();
    if (got > 0) filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) return content;
    if (got < 0 && errno != EINTR) return system_failure();
    if (got > 0) content.append(chunk, static_cast<std::size_t>(got));
    if (content.size() > kLargestReadableFile) return fail(std::generic_category().message(EFBIG));
  }
}

Result<OpenedFile> open_file_for_reading(const std::string& path, std::uint64_t largest_size) {
  auto file = open_regular_file(path, static_cast<off_t>(largest_size));
  if (!file) return fail(file.error());
  const struct stat& info = file->info;
  char version[96];
  std::snprintf(version, sizeof version, "%jx-%jx-%jx-%jx.%09ld", static_cast<uintmax_t>(info.st_dev),
                static_cast<uintmax_t>(info.st_ino), static_cast<uintmax_t>(info.st_size),
                static_cast<uintmax_t>(info.st_ctim.tv_sec), info.st_ctim.tv_nsec);
  return OpenedFile{std::move(file->fd), static_cast<std::uint64_t>(info.st_size), version};
}

Result<void> write_whole_file(const std::string& path, std::string_view bytes) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.valid() && write_all(fd.get(), bytes) && fd.close()) return {};
  return system_failure();
}

Result<void> replace_file_safely(const std::string& path, std::string_view bytes) {
  const auto target = resolve_links(path);
  if (!target) return fail(target.error());
  remove_stale_temporary_siblings(*target);
  struct stat info {};
  if (::stat(target->c_str(), &info) != 0) {
    if (errno != ENOENT) return system_failure();
    const auto created = create_new_file(*target, bytes);
    if (!created) return fail(created.error());
    if (*created == NewFile::Created) return {};
    if (::stat(target->c_str(), &info) != 0) return system_failure();
  }
  // A rename would swap a directory or a device for a plain file, and would
  // replace a file that its owner made read-only.
  if (!S_ISREG(info.st_mode)) return fail("not a regular file");
  if (::access(target->c_str(), W_OK) != 0) return system_failure();
  return replace_existing_file(*target, info, bytes);
}

}  // namespace orvelle
