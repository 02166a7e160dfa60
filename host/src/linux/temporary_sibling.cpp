#include "linux/temporary_sibling.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include "linux/path_parts.hpp"

namespace orvelle {
namespace {

constexpr const char* kPrefix = ".orvelle-";
constexpr const char* kRandomPart = "XXXXXX";
// Set on every sibling as it is created; its value is the target's name.
constexpr const char* kMarkAttribute = "user.orvelle.temporary-sibling";
// A save that is still running keeps its sibling locked; this only covers the
// moment between creating the file and locking it.
constexpr time_t kStaleAfterSeconds = 5 * 60;

// FNV-1a: the same name gives the same tag in every run and every build.
std::string name_tag(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  for (const unsigned char byte : name) hash = (hash ^ byte) * 16777619u;
  char tag[9];
  std::snprintf(tag, sizeof tag, "%08x", hash);
  return tag;
}

std::string sibling_name_prefix(const std::string& target) { return kPrefix + name_tag(name_of(target)) + "-"; }

bool carries_mark_of(int fd, const std::string& target_name) {
  std::string mark(target_name.size() + 1, '\0');
  const ssize_t length = ::fgetxattr(fd, kMarkAttribute, mark.data(), mark.size());
  return length >= 0 && mark.substr(0, static_cast<std::size_t>(length)) == target_name;
}

void remove_if_stale(int folder, const char* name, const std::string& target_name) {
  FileDescriptor fd(::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0) return;
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return;
  if (std::time(nullptr) - info.st_mtime < kStaleAfterSeconds) return;
  if (!carries_mark_of(fd.get(), target_name)) return;
  // Removed while we hold its lock: a save that still writes it holds the lock itself.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(folder, name, 0);
}

}  // namespace

std::string temporary_sibling_prefix(const std::string& target) {
  return folder_of(target) + "/" + sibling_name_prefix(target);
}

std::variant<TemporarySibling, int> create_temporary_sibling(const std::string& target) {
  std::string path = temporary_sibling_prefix(target) + kRandomPart;
  FileDescriptor fd(::mkostemp(path.data(), O_CLOEXEC));
  if (!fd.valid()) return errno;
  // Nobody else knows the name yet, so the lock is ours at once.
  ::flock(fd.get(), LOCK_EX | LOCK_NB);
  // Without the mark (a file system without extended attributes) the file is
  // only never taken for debris.
  const std::string target_name = name_of(target);
  [[maybe_unused]] const int marked = ::fsetxattr(fd.get(), kMarkAttribute, target_name.data(), target_name.size(), 0);
  return TemporarySibling{std::move(fd), std::move(path)};
}

void unmark_temporary_sibling(const TemporarySibling& sibling) {
  [[maybe_unused]] const int unmarked = ::fremovexattr(sibling.fd.get(), kMarkAttribute);
}

void remove_stale_temporary_siblings(const std::string& target) {
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(folder_of(target).c_str()), ::closedir);
  if (!folder) return;
  const std::string prefix = sibling_name_prefix(target);
  const std::size_t length = prefix.size() + std::char_traits<char>::length(kRandomPart);
  const std::string target_name = name_of(target);
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name(entry->d_name);
    if (name.size() != length || !name.starts_with(prefix)) continue;
    remove_if_stale(::dirfd(folder.get()), entry->d_name, target_name);
  }
}

}  // namespace orvelle
