#include "system/temporary_directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include <glib.h>

#include "system/file_descriptor.hpp"

namespace orvelle {
namespace {

constexpr std::string_view kNamePrefix = ".tmp";
constexpr std::size_t kRandomLength = 6;

// What an export puts in its directory: the document and its stylesheet
// (for the built-in renderer in css/), and Chromium's profile, temporary
// files, crash reports and print.
constexpr std::array<std::string_view, 7> kExportEntries = {
    "document.html", "print.css", "css", "profile", "tmp", "crash-reports", "document.pdf",
};

bool has_export_directory_name(std::string_view name) {
  if (name.size() != kNamePrefix.size() + kRandomLength || !name.starts_with(kNamePrefix)) return false;
  for (const char c : name.substr(kNamePrefix.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// An export writes its document first thing after taking the lock, and
// nothing but the entries above.
bool holds_export_files(int directory) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(::dup(directory)), ::closedir);
  if (!listing) return false;
  bool has_document = false;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (std::find(kExportEntries.begin(), kExportEntries.end(), name) == kExportEntries.end()) return false;
    has_document = has_document || name == "document.html";
  }
  return has_document;
}

// Removes `name` in `root` when it is the directory of an export that its
// host left behind: ours (our user, our files) and locked by no running
// export. A directory that is made but not yet locked holds no document.
void remove_if_left_behind(const std::string& root, int root_fd, const char* name) {
  FileDescriptor directory(::openat(root_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!directory.valid() || ::fstat(directory.get(), &info) != 0 || info.st_uid != ::geteuid()) return;
  if (!holds_export_files(directory.get()) || ::flock(directory.get(), LOCK_EX | LOCK_NB) != 0) return;
  std::error_code ignored;
  std::filesystem::remove_all(root + "/" + name, ignored);
}

}  // namespace

void remove_export_directories_left_behind() {
  const std::string root = g_get_tmp_dir();
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(root.c_str()), ::closedir);
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing.get())) {
    if (has_export_directory_name(entry->d_name)) remove_if_left_behind(root, ::dirfd(listing.get()), entry->d_name);
  }
}

Result<TemporaryDirectory> TemporaryDirectory::create() {
  remove_export_directories_left_behind();
  // GLib fills the X's from A-Z, a-z and 0-9 and retries until the name is new.
  g_autoptr(GError) failure = nullptr;
  g_autofree char* path = g_dir_make_tmp(".tmpXXXXXX", &failure);
  if (!path) return fail(failure->message);
  // Held until the directory goes, so that no other export takes it for debris.
  const int lock = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    const std::string reason = std::generic_category().message(errno);
    if (lock >= 0) ::close(lock);
    ::rmdir(path);
    return fail(reason);
  }
  return TemporaryDirectory(path, lock);
}

Result<void> TemporaryDirectory::make_folder(const std::string& name) const {
  if (::mkdir(file(name).c_str(), 0700) != 0) return fail(std::generic_category().message(errno));
  return {};
}

TemporaryDirectory::~TemporaryDirectory() {
  if (path_.empty()) return;
  // A directory that cannot be removed changes nothing for the caller.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  if (lock_ >= 0) ::close(lock_);
}

}  // namespace orvelle
