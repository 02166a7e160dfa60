/*
 * Finds the running executable's folder through the /proc/self/exe link and puts resources in
 * share/orvelle beside its parent; an unreadable link or a parentless path gives an empty context.
 */
#include "system/app_context.hpp"

#include <filesystem>
#include <system_error>

namespace orvelle {

AppContext current_app_context() {
  std::error_code failure;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure || !executable.has_parent_path()) return {};
  const std::filesystem::path executable_dir = executable.parent_path();
  // The installed layout puts the data beside bin/: <prefix>/share/orvelle.
  const std::filesystem::path resource_dir = executable_dir.parent_path() / "share" / "orvelle";
  return AppContext{executable_dir.string(), resource_dir.string()};
}

}  // namespace orvelle
