#include "system/prince_discovery.hpp"

#include <sys/stat.h>
#include <cstdlib>
#include <vector>

#include "common/utf8.hpp"

namespace orvelle {
namespace {

// Joins one component to a path: no doubled separator, and an empty path
// gives the bare, relative component.
std::string join(const std::string& path, std::string_view component) {
  if (path.empty()) return std::string(component);
  if (path.back() == '/') return path + std::string(component);
  return path + "/" + std::string(component);
}

// Something exists there, a directory as well as a file; links are followed
// and every error counts as "not there".
bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::vector<std::string> bundled_candidates(const AppContext& context) {
  std::vector<std::string> candidates;
  if (context.executable_dir) {
    const std::string& d = *context.executable_dir;
    candidates.push_back(join(d, "prince"));
    candidates.push_back(join(d, "lib/prince/bin/prince"));
    candidates.push_back(join(d, "resources/lib/prince/bin/prince"));
  }
  if (context.resource_dir) candidates.push_back(join(*context.resource_dir, "lib/prince/bin/prince"));
  return candidates;
}

// Entries split at ':' with no quoting; empty entries count. A value that is
// not UTF-8 is skipped as a whole.
std::vector<std::string> path_candidates() {
  const char* value = std::getenv("PATH");
  if (!value || !is_valid_utf8(value)) return {};
  std::vector<std::string> candidates;
  std::string_view rest = value;
  for (;;) {
    const auto colon = rest.find(':');
    candidates.push_back(join(std::string(rest.substr(0, colon)), "prince"));
    if (colon == std::string_view::npos) return candidates;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

std::optional<std::string> find_prince_executable(const AppContext& context) {
  std::vector<std::string> candidates = bundled_candidates(context);
  for (auto& candidate : path_candidates()) candidates.push_back(std::move(candidate));
  candidates.push_back("/usr/local/bin/prince");
  candidates.push_back("/usr/bin/prince");
  for (const auto& candidate : candidates) {
    if (exists(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace orvelle
