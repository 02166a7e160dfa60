#include "gtk/local_images.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "commands/file_commands.hpp"

namespace orvelle::gtk {
namespace {

bool has_image_extension(std::string_view path) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return false;
  }
  std::string extension(path.substr(dot + 1));
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::ranges::find(kImageFileExtensions, extension) != kImageFileExtensions.end();
}

// The content decides, not the name alone: a text file renamed to .png stays unread.
std::optional<std::string> sniffed_image_type(GBytes* bytes) {
  gsize size = 0;
  const auto* data = static_cast<const guchar*>(g_bytes_get_data(bytes, &size));
  g_autofree gchar* content_type = g_content_type_guess(nullptr, data, size, nullptr);
  g_autofree gchar* media_type = g_content_type_get_mime_type(content_type);
  if (media_type == nullptr || !g_str_has_prefix(media_type, "image/")) return std::nullopt;
  return std::string(media_type);
}

}  // namespace

std::optional<LocalImage> read_local_image(std::string_view request_path) {
  const std::string encoded(request_path);
  // Refuses "%00" and an encoded "/" inside a name, which no real path needs.
  g_autofree gchar* path = g_uri_unescape_string(encoded.c_str(), "/");
  if (path == nullptr || path[0] != '/' || !has_image_extension(path)) return std::nullopt;
  if (!g_file_test(path, G_FILE_TEST_IS_REGULAR)) return std::nullopt;

  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path, &contents, &length, nullptr)) return std::nullopt;
  BytesPtr bytes(g_bytes_new_take(contents, length));

  auto media_type = sniffed_image_type(bytes.get());
  if (!media_type) return std::nullopt;
  return LocalImage{std::move(bytes), std::move(*media_type)};
}

}  // namespace orvelle::gtk
