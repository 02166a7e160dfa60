#include "system/file_access.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace orvelle {
namespace {

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { close(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool close() {
    if (fd_ < 0) return true;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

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

std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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
    path = link.front() == '/' ? link : directory_of(path) + "/" + link;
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

Result<void> replace_existing_file(const std::string& target, const struct stat& target_info, std::string_view bytes) {
  std::string temporary = directory_of(target) + "/." + name_of(target) + ".XXXXXX";
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.valid()) return system_failure();
  // Ownership can only be kept where we may give it away; the mode always.
  [[maybe_unused]] const int owner_kept = ::fchown(fd.get(), target_info.st_uid, target_info.st_gid);
  const bool written = ::fchmod(fd.get(), target_info.st_mode & 07777) == 0 && write_all(fd.get(), bytes) &&
                       ::fsync(fd.get()) == 0 && fd.close();
  if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return {};
  Error failure = system_failure();
  ::unlink(temporary.c_str());
  return failure;
}

}  // namespace

Result<std::string> read_whole_file(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return system_failure();
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return system_failure();
  // Read straight into a string of the file's size, then whatever follows
  // (a file that grew meanwhile, or one that reports no size).
  std::string content(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0, '\0');
  std::size_t filled = 0;
  while (filled < content.size()) {
    const ssize_t got = ::read(fd.get(), content.data() + filled, content.size() - filled);
    if (got == 0) break;
    if (got < 0 && errno != EINTR) return system_failure();
    if (got > 0) filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got == 0) return content;
    if (got < 0 && errno != EINTR) return system_failure();
    if (got > 0) content.append(chunk, static_cast<std::size_t>(got));
  }
}

Result<void> write_whole_file(const std::string& path, std::string_view bytes) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.valid() && write_all(fd.get(), bytes) && fd.close()) return {};
  return system_failure();
}

Result<void> replace_file_safely(const std::string& path, std::string_view bytes) {
  const auto target = resolve_links(path);
  if (!target) return fail(target.error());
  struct stat info {};
  if (::stat(target->c_str(), &info) != 0) {
    if (errno != ENOENT) return system_failure();
    FileDescriptor fd(::open(target->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.valid()) return fill_new_file(fd, *target, bytes);
    // Someone created it meanwhile: replace it like any existing file.
    if (errno != EEXIST || ::stat(target->c_str(), &info) != 0) return system_failure();
  }
  // A rename would swap a directory or a device for a plain file, and would
  // replace a file that its owner made read-only.
  if (!S_ISREG(info.st_mode)) return fail("not a regular file");
  if (::access(target->c_str(), W_OK) != 0) return system_failure();
  return replace_existing_file(*target, info, bytes);
}

}  // namespace orvelle
