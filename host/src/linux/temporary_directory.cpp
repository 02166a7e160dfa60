#include "system/temporary_directory.hpp"

#include <filesystem>

#include <glib.h>

namespace orvelle {

Result<TemporaryDirectory> TemporaryDirectory::create() {
  // GLib fills the X's from A-Z, a-z and 0-9 and retries until the name is new.
  g_autoptr(GError) failure = nullptr;
  g_autofree char* path = g_dir_make_tmp(".tmpXXXXXX", &failure);
  if (!path) return fail(failure->message);
  return TemporaryDirectory(path);
}

TemporaryDirectory::~TemporaryDirectory() {
  if (path_.empty()) return;
  // A directory that cannot be removed changes nothing for the caller.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace orvelle
