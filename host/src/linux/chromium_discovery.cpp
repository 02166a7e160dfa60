/*
 * Searches PATH for a Chromium program under each name in turn, so every PATH entry is tried for
 * the first name before any for the second, and returns the first regular file this process may
 * execute. Running as root is reported separately.
 */
#include "system/chromium_discovery.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace orvelle {
namespace {

constexpr std::array<std::string_view, 2> kProgramNames = {"chromium", "chromium-browser"};

bool is_runnable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> find_in(std::string_view path_value, std::string_view name) {
  for (;;) {
    const auto colon = path_value.find(':');
    const auto entry = path_value.substr(0, colon);
    // Relative and empty entries are skipped, so the working directory is never searched.
    if (entry.starts_with('/')) {
      std::string candidate(entry);
      if (candidate.back() != '/') candidate += '/';
      candidate += name;
      if (is_runnable_file(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    path_value.remove_prefix(colon + 1);
  }
}

}  // namespace

std::optional<std::string> find_chromium_executable() {
  const char* path_value = std::getenv("PATH");
  if (!path_value) return std::nullopt;
  // For PATH "/a:/b" the order is /a/chromium, /b/chromium, /a/chromium-browser.
  for (const auto name : kProgramNames) {
    if (auto found = find_in(path_value, name)) return found;
  }
  return std::nullopt;
}

bool chromium_runs_without_sandbox() { return ::geteuid() == 0; }

}  // namespace orvelle
