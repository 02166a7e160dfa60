#include "system/temporary_directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string_view>

#include <glib.h>

#include "system/file_descriptor.hpp"

namespace orvelle {
namespace {

constexpr std::string_view kNamePrefix = ".tmp";
constexpr std::size_t kRandomLength = 6;
// A running export holds its directory locked; this only covers the moment
// between making the directory and locking it.
constexpr time_t kStaleAfterSeconds = 5 * 60;

bool has_export_directory_name(std::string_view name) {
  if (name.size() != kNamePrefix.size() + kRandomLength || !name.starts_with(kNamePrefix)) return false;
  for (const char c : name.substr(kNamePrefix.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// An export writes these two files and nothing else.
bool holds_only_export_files(int directory) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(::dup(directory)), ::closedir);
  if (!listing) return false;
  bool has_document = false;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == ".." || name == "print.css") continue;
    if (name != "document.html") return false;
    has_document = true;
  }
  return has_document;
}

// Removes `name` in `parent` when it is the directory of an export that its
// host left behind when it was ended: ours (our user, our two files), old,
// and locked by no running export.
void remove_if_left_behind(int parent, const char* name) {
  FileDescriptor directory(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!directory.valid() || ::fstat(directory.get(), &info) != 0) return;
  if (info.st_uid != ::geteuid() || std::time(nullptr) - info.st_mtime < kStaleAfterSeconds) return;
  if (!holds_only_export_files(directory.get()) || ::flock(directory.get(), LOCK_EX | LOCK_NB) != 0) return;
  ::unlinkat(directory.get(), "document.html", 0);
  ::unlinkat(directory.get(), "print.css", 0);
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

void remove_exports_left_behind(const char* temporary_root) {
  const std::unique_ptr<DIR, int (*)(DIR*)> root(::opendir(temporary_root), ::closedir);
  if (!root) return;
  while (const dirent* entry = ::readdir(root.get())) {
    if (has_export_directory_name(entry->d_name)) remove_if_left_behind(::dirfd(root.get()), entry->d_name);
  }
}

}  // namespace

Result<TemporaryDirectory> TemporaryDirectory::create() {
  remove_exports_left_behind(g_get_tmp_dir());
  // GLib fills the X's from A-Z, a-z and 0-9 and retries until the name is new.
  g_autoptr(GError) failure = nullptr;
  g_autofree char* path = g_dir_make_tmp(".tmpXXXXXX", &failure);
  if (!path) return fail(failure->message);
  // Held until the directory goes, so that no other export takes it for debris.
  const int lock = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock >= 0) ::flock(lock, LOCK_EX | LOCK_NB);
  return TemporaryDirectory(path, lock);
}

TemporaryDirectory::~TemporaryDirectory() {
  if (path_.empty()) return;
  // A directory that cannot be removed changes nothing for the caller.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  if (lock_ >= 0) ::close(lock_);
}

}  // namespace orvelle
