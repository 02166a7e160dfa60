#include "system/state_directory.hpp"

#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace orvelle {
namespace {

Error system_failure() { return fail(std::generic_category().message(errno)); }

}  // namespace

std::string application_state_dir() {
  // GLib's g_get_user_state_dir() would do, but it keeps its first answer for
  // the life of the process.
  const char* state_home = std::getenv("XDG_STATE_HOME");
  // The XDG Base Directory rules ignore a relative path here.
  const std::string base = state_home != nullptr && state_home[0] == '/'
                               ? std::string(state_home)
                               : std::string(g_get_home_dir()) + "/.local/state";
  return base + "/orvelle";
}

Result<void> make_private_directory(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) return system_failure();
  return {};
}

bool path_exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

Result<std::int64_t> modified_time_ms(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return system_failure();
  return std::int64_t{info.st_mtim.tv_sec} * 1000 + info.st_mtim.tv_nsec / 1'000'000;
}

Result<void> move_file(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  // File systems without the flag: the check and the rename are then two steps.
  if (errno != EINVAL && errno != ENOSYS) return system_failure();
  if (path_exists(to)) return fail(std::generic_category().message(EEXIST));
  if (::rename(from.c_str(), to.c_str()) != 0) return system_failure();
  return {};
}

Result<void> remove_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return system_failure();
  return {};
}

}  // namespace orvelle
