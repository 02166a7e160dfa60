#include "gtk/local_images.hpp"

#include <gio/gunixinputstream.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <string>

#include "commands/file_commands.hpp"
#include "system/file_access.hpp"

namespace orvelle::gtk {
namespace {

// Enough for every image format's signature, an SVG's XML prologue included.
constexpr std::size_t kSniffedBytes = 4096;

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

// The content decides, not the name alone: a text file renamed to .png stays unsent.
std::optional<std::string> sniffed_image_type(int fd) {
  std::array<guchar, kSniffedBytes> head{};
  ssize_t got = 0;
  do {
    got = ::pread(fd, head.data(), head.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return std::nullopt;
  g_autofree gchar* content_type = g_content_type_guess(nullptr, head.data(), static_cast<gsize>(got), nullptr);
  g_autofree gchar* media_type = g_content_type_get_mime_type(content_type);
  if (media_type == nullptr || !g_str_has_prefix(media_type, "image/")) return std::nullopt;
  return std::string(media_type);
}

// Runs on a worker thread: even a slow disk never holds up the window.
std::optional<LocalImage> open_image(const std::string& path) {
  auto file = open_file_for_reading(path, kLargestPreviewImage);
  if (!file) return std::nullopt;
  auto media_type = sniffed_image_type(file->fd.get());
  if (!media_type) return std::nullopt;
  // The stream owns the descriptor from here on.
  StreamPtr stream(g_unix_input_stream_new(file->fd.release(), TRUE));
  return LocalImage{std::move(stream), static_cast<goffset>(file->size), std::move(*media_type),
                    "\"" + file->version + "\""};
}

struct Lookup {
  std::string path;
  std::optional<LocalImage> image;
  LocalImageFound found;
};

void open_in_thread(GTask* task, gpointer, gpointer task_data, GCancellable*) {
  auto& lookup = *static_cast<Lookup*>(task_data);
  lookup.image = open_image(lookup.path);
  g_task_return_boolean(task, TRUE);
}

void on_opened(GObject*, GAsyncResult* result, gpointer) {
  auto& lookup = *static_cast<Lookup*>(g_task_get_task_data(G_TASK(result)));
  // Taken out so that what it holds is released here, on the window's thread,
  // whichever thread drops the task last.
  const LocalImageFound found = std::move(lookup.found);
  found(std::move(lookup.image));
}

}  // namespace

void find_local_image(std::string_view request_path, LocalImageFound found) {
  const std::string encoded(request_path);
  // Refuses "%00" and an encoded "/" inside a name, which no real path needs.
  g_autofree gchar* path = g_uri_unescape_string(encoded.c_str(), "/");
  if (path == nullptr || path[0] != '/' || !has_image_extension(path)) {
    found(std::nullopt);
    return;
  }
  g_autoptr(GTask) task = g_task_new(nullptr, nullptr, on_opened, nullptr);
  g_task_set_task_data(task, new Lookup{path, std::nullopt, std::move(found)},
                       [](gpointer lookup) { delete static_cast<Lookup*>(lookup); });
  g_task_run_in_thread(task, open_in_thread);
}

}  // namespace orvelle::gtk
