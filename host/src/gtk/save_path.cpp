/*
 * Completes a typed save name with the filter's first extension, and asks before replacing a file
 * that exists under the completed name.
 */
#include "gtk/save_path.hpp"

#include <glib.h>

#include <string_view>

namespace orvelle::gtk {
namespace {

bool has_extension(std::string_view path) {
  const auto slash = path.rfind('/');
  // Only the last path component is checked, so a dot in a directory such as /home/a.b/notes is
  // not taken as an extension.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  // A leading dot names a hidden file (".notes"), not an extension.
  return dot != std::string_view::npos && dot > 0 && dot + 1 < name.size();
}

}  // namespace

std::optional<std::string> complete_chosen_path(std::string chosen, const DialogRequest& request,
                                                const ReplaceQuestion& ask_to_replace) {
  if (request.kind != DialogRequest::Kind::Save || request.extensions.empty() || has_extension(chosen)) {
    return chosen;
  }
  std::string completed = chosen + "." + request.extensions.front();
  if (g_file_test(completed.c_str(), G_FILE_TEST_EXISTS) && !ask_to_replace(completed)) {
    return std::nullopt;
  }
  return completed;
}

}  // namespace orvelle::gtk
