#include "system/recovery_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <set>
#include <vector>

#include "linux/regular_file.hpp"
#include "system/file_access.hpp"
#include "system/file_descriptor.hpp"

namespace orvelle {
namespace {

// A window's files share its id: recovery-<id>.json is its copy,
// recovery-<id>.lock the file it holds locked while it runs, and
// recovery-<id>.part the next copy while it is being written.
constexpr std::string_view kPrefix = "recovery-";
constexpr std::string_view kCopyEnd = ".json";
constexpr std::string_view kLockEnd = ".lock";
constexpr std::string_view kPartEnd = ".part";
constexpr std::size_t kIdLength = 16;

using Kind = RecoveryFault::Kind;

std::string file_name(const std::string& id, std::string_view end) {
  return std::string(kPrefix) + id + std::string(end);
}

// The id in a name of ours with this ending.
std::optional<std::string> id_in(std::string_view name, std::string_view end) {
  if (name.size() != kPrefix.size() + kIdLength + end.size() || !name.starts_with(kPrefix) || !name.ends_with(end)) {
    return std::nullopt;
  }
  const std::string_view id = name.substr(kPrefix.size(), kIdLength);
  const auto is_hex_digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  if (!std::all_of(id.begin(), id.end(), is_hex_digit)) return std::nullopt;
  return std::string(id);
}

std::string new_id() {
  char id[kIdLength + 1];
  g_snprintf(id, sizeof id, "%08x%08x", g_random_int(), g_random_int());
  return id;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::int64_t milliseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1000 + time.tv_nsec / 1'000'000; }

struct Folder {
  FileDescriptor fd;
  struct stat info;
  std::string path;

  std::string path_of(const std::string& name) const { return path + "/" + name; }
};

// A folder, a fault, or neither: nothing at that path.
struct OpenedFolder {
  std::optional<Folder> folder;
  std::optional<RecoveryFault> fault;
};

OpenedFolder open_folder(const std::string& path, bool create) {
  const RecoveryFault unusable{Kind::FolderUnusable, path};
  // Parents made here are private too, as the XDG Base Directory rules ask.
  if (create && g_mkdir_with_parents(path.c_str(), 0700) != 0) return {std::nullopt, unusable};
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    if (!create && (errno == ENOENT || errno == ENOTDIR)) return {};
    return {std::nullopt, unusable};
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return {std::nullopt, unusable};
  if (info.st_uid != ::geteuid()) return {std::nullopt, RecoveryFault{Kind::FolderOfAnotherUser, path}};
  if ((info.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) return {std::nullopt, unusable};
  return {Folder{std::move(fd), info, path}, std::nullopt};
}

// Whether `name` in the folder is still the file that `fd` has open: a window
// that removes an ended window's lock holds that lock while it does.
bool still_named(const Folder& folder, const std::string& name, int fd) {
  struct stat named {};
  struct stat opened {};
  return ::fstatat(folder.fd.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
         same_file(named, opened);
}

// The lock of window `id`, held by us from now on; nothing while a running
// window holds it. `O_EXCL` in `flags` takes only a new one.
std::optional<FileDescriptor> take_lock(const Folder& folder, const std::string& id, int flags = 0) {
  const std::string name = file_name(id, kLockEnd);
  FileDescriptor fd(
      ::openat(folder.fd.get(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, 0600));
  if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !still_named(folder, name, fd.get())) {
    return std::nullopt;
  }
  return fd;
}

// Whether a running window holds the lock of window `id`. Asks with a shared
// lock, which no running window's lock allows.
bool is_running(const Folder& folder, const std::string& id) {
  FileDescriptor fd(
      ::openat(folder.fd.get(), file_name(id, kLockEnd).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  return fd.valid() && ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0;
}

// Removes the lock and the unfinished copy of a window whose lock we hold.
void remove_window_files(const Folder& folder, const std::string& id, FileDescriptor lock) {
  ::unlinkat(folder.fd.get(), file_name(id, kPartEnd).c_str(), 0);
  ::unlinkat(folder.fd.get(), file_name(id, kLockEnd).c_str(), 0);
  lock.close();
}

bool has_copy(const Folder& folder, const std::string& id) {
  struct stat info {};
  return ::fstatat(folder.fd.get(), file_name(id, kCopyEnd).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

struct ListedCopy {
  std::string id;
  std::int64_t saved_at_ms;
};

struct Listing {
  std::vector<ListedCopy> copies;  // newest first
  std::vector<std::string> locks_without_copy;
};

std::optional<Listing> list(const Folder& folder) {
  // A descriptor of its own: reading a directory moves its position.
  const int fd = ::openat(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(fd < 0 ? nullptr : ::fdopendir(fd), ::closedir);
  if (!entries) {
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  Listing listing;
  std::vector<std::string> locks;
  while (const dirent* entry = ::readdir(entries.get())) {
    struct stat info {};
    if (const auto id = id_in(entry->d_name, kLockEnd)) locks.push_back(*id);
    const auto id = id_in(entry->d_name, kCopyEnd);
    if (id && ::fstatat(folder.fd.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      listing.copies.push_back({*id, milliseconds(info.st_mtim)});
    }
  }
  std::sort(listing.copies.begin(), listing.copies.end(),
            [](const ListedCopy& a, const ListedCopy& b) { return a.saved_at_ms > b.saved_at_ms; });
  for (const auto& id : locks) {
    const auto copy_of = [&](const ListedCopy& copy) { return copy.id == id; };
    if (std::none_of(listing.copies.begin(), listing.copies.end(), copy_of)) listing.locks_without_copy.push_back(id);
  }
  return listing;
}

// What reading a left copy gave.
struct CopyReading {
  enum class Outcome { Read, Gone, NotAFile, Unreadable } outcome;
  std::string content;
  std::int64_t saved_at_ms = 0;
};

CopyReading read_copy(const Folder& folder, const std::string& id) {
  using Outcome = CopyReading::Outcome;
  FileDescriptor fd(::openat(folder.fd.get(), file_name(id, kCopyEnd).c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT) return {Outcome::Gone, {}};
    // A symbolic link (ELOOP) or a socket (ENXIO) was never written by us.
    if (errno == ELOOP || errno == ENXIO) return {Outcome::NotAFile, {}};
    return {Outcome::Unreadable, {}};
  }
  RegularFile file{std::move(fd), {}};
  if (::fstat(file.fd.get(), &file.info) != 0) return {Outcome::Unreadable, {}};
  if (!S_ISREG(file.info.st_mode) || file.info.st_size > static_cast<off_t>(kLargestReadableFile)) {
    return {Outcome::NotAFile, {}};
  }
  auto content = read_to_end(file, kLargestReadableFile);
  if (!content) return {Outcome::Unreadable, {}};
  return {Outcome::Read, std::move(*content), milliseconds(file.info.st_mtim)};
}

// A new name for a damaged copy, telling when it was set aside; never
// replaces a file.
std::optional<std::string> set_aside(const Folder& folder, const std::string& id) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::string stamp = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  const std::string copy = file_name(id, kCopyEnd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string aside =
        std::string(kPrefix) + "damaged-" + stamp + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".json";
    if (::renameat2(folder.fd.get(), copy.c_str(), folder.fd.get(), aside.c_str(), RENAME_NOREPLACE) == 0) {
      return folder.path_of(aside);
    }
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without the flag: the check and the rename are then two steps.
      struct stat info {};
      if (::fstatat(folder.fd.get(), aside.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) continue;
      if (::renameat(folder.fd.get(), copy.c_str(), folder.fd.get(), aside.c_str()) == 0) return folder.path_of(aside);
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

// Writes the copy under a name of the window's own and renames it into
// place: a crash half-way leaves the last copy whole.
bool write_copy(const Folder& folder, const std::string& id, std::string_view bytes) {
  const std::string part = file_name(id, kPartEnd);
  FileDescriptor fd(::openat(folder.fd.get(), part.c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (::fchmod(fd.get(), 0600) == 0 && write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.close() &&
      ::renameat(folder.fd.get(), part.c_str(), folder.fd.get(), file_name(id, kCopyEnd).c_str()) == 0) {
    return true;
  }
  ::unlinkat(folder.fd.get(), part.c_str(), 0);
  return false;
}

}  // namespace

// The folder this window's copy lives in, and its place there once it has one.
struct WindowCopy::Place {
  struct Own {
    std::string id;
    FileDescriptor lock;
  };

  Folder folder;
  std::optional<Own> own;
  // Unreadable copies already reported by this window.
  std::set<std::string> passed_over;

  explicit Place(Folder opened) : folder(std::move(opened)) {}
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  ~Place() {
    if (own && !has_copy(folder, own->id)) remove_window_files(folder, own->id, std::move(own->lock));
  }

  // The place in `folder`: the one `place` has when it is the same folder, a
  // new one otherwise (the state folder changed between two calls).
  static Place& in(std::unique_ptr<Place>& place, Folder folder) {
    if (!place || !same_file(place->folder.info, folder.info)) {
      place = std::make_unique<Place>(std::move(folder));
    }
    return *place;
  }

  bool owns(const std::string& id) const { return own && own->id == id; }

  // A new place of this window's own.
  bool make_own() {
    for (int attempt = 0; attempt < 100 && !own; ++attempt) {
      const std::string id = new_id();
      if (auto lock = take_lock(folder, id, O_EXCL)) own.emplace(Own{id, std::move(*lock)});
    }
    return own.has_value();
  }

  // The left copy `id` whose lock we now hold becomes this window's own.
  void take_over(const std::string& id, FileDescriptor lock) {
    if (own) remove_window_files(folder, own->id, std::move(own->lock));
    own.emplace(Own{id, std::move(lock)});
  }
};

WindowCopy::WindowCopy() = default;
WindowCopy::~WindowCopy() = default;

std::optional<RecoveryFault> WindowCopy::store(const std::string& folder_path, std::string_view bytes) {
  auto opened = open_folder(folder_path, true);
  if (!opened.folder) return opened.fault.value_or(RecoveryFault{Kind::FolderUnusable, folder_path});
  Place& place = Place::in(place_, std::move(*opened.folder));
  if (!place.make_own()) return RecoveryFault{Kind::FolderUnusable, place.folder.path};
  if (!write_copy(place.folder, place.own->id, bytes)) {
    return RecoveryFault{Kind::NotWritten, place.folder.path_of(file_name(place.own->id, kCopyEnd))};
  }
  return std::nullopt;
}

std::optional<RecoveryFault> WindowCopy::discard(const std::string& folder_path) {
  auto opened = open_folder(folder_path, false);
  if (!opened.folder) return opened.fault;
  Place& place = Place::in(place_, std::move(*opened.folder));
  if (!place.own) return std::nullopt;
  const std::string copy = file_name(place.own->id, kCopyEnd);
  if (::unlinkat(place.folder.fd.get(), copy.c_str(), 0) != 0 && errno != ENOENT) {
    return RecoveryFault{Kind::NotRemoved, place.folder.path_of(copy)};
  }
  return std::nullopt;
}

LeftCopy WindowCopy::take_over_left_copy(const std::string& folder_path,
                                         const std::function<bool(std::string_view content)>& holds_a_project) {
  auto opened = open_folder(folder_path, false);
  if (!opened.folder) {
    if (opened.fault) return *opened.fault;
    return NoLeftCopy{};
  }
  Place& place = Place::in(place_, std::move(*opened.folder));
  const Folder& folder = place.folder;
  const auto listing = list(folder);
  if (!listing) return RecoveryFault{Kind::FolderUnusable, folder.path};
  for (const auto& id : listing->locks_without_copy) {
    if (place.owns(id)) continue;
    if (auto lock = take_lock(folder, id)) remove_window_files(folder, id, std::move(*lock));
  }
  if (place.own && has_copy(folder, place.own->id)) return NoLeftCopy{};

  for (const ListedCopy& copy : listing->copies) {
    const std::string& id = copy.id;
    if (place.owns(id) || place.passed_over.contains(id)) continue;
    auto lock = take_lock(folder, id);
    if (!lock) continue;
    auto reading = read_copy(folder, id);
    switch (reading.outcome) {
      case CopyReading::Outcome::Gone:
        remove_window_files(folder, id, std::move(*lock));
        continue;
      case CopyReading::Outcome::Unreadable:
        place.passed_over.insert(id);
        return UnreadableCopy{folder.path_of(file_name(id, kCopyEnd))};
      case CopyReading::Outcome::Read:
        if (holds_a_project(reading.content)) {
          place.take_over(id, std::move(*lock));
          const auto waits = [&](const ListedCopy& other) { return other.id != id && !is_running(folder, other.id); };
          const auto others = std::count_if(listing->copies.begin(), listing->copies.end(), waits);
          return TakenOverCopy{std::move(reading.content), reading.saved_at_ms, static_cast<std::size_t>(others)};
        }
        [[fallthrough]];
      case CopyReading::Outcome::NotAFile: {
        auto moved_to = set_aside(folder, id);
        if (!moved_to) return RecoveryFault{Kind::NotSetAside, folder.path_of(file_name(id, kCopyEnd))};
        remove_window_files(folder, id, std::move(*lock));
        return SetAsideCopy{std::move(*moved_to)};
      }
    }
  }
  return NoLeftCopy{};
}

}  // namespace orvelle
