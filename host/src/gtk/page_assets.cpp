#include "gtk/page_assets.hpp"

#include <gio/gio.h>

#include <array>
#include <utility>

#include "gtk/resources.hpp"

namespace orvelle::gtk {
namespace {

constexpr std::string_view kPagePrefix = "/org/orvelle/Orvelle/page";

struct MediaType {
  std::string_view extension;
  std::string_view type;
};

// WebKit decodes a text response as windows-1252 unless the media type names
// the charset, and runs module scripts only under a script media type.
constexpr std::array kMediaTypes{
    MediaType{".html", "text/html; charset=utf-8"},
    MediaType{".css", "text/css; charset=utf-8"},
    MediaType{".js", "text/javascript; charset=utf-8"},
    MediaType{".json", "application/json"},
};

std::optional<std::string_view> media_type_for(std::string_view key) {
  for (const auto& entry : kMediaTypes) {
    if (key.ends_with(entry.extension)) return entry.type;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PageAsset> find_page_asset(std::string_view key) {
  const auto media_type = media_type_for(key);
  if (!key.starts_with('/') || !media_type) return std::nullopt;

  const std::string resource_path = std::string(kPagePrefix) + std::string(key);
  GBytes* bytes = g_resource_lookup_data(page_resource(), resource_path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) return std::nullopt;
  return PageAsset{BytesPtr(bytes), std::string(*media_type)};
}

}  // namespace orvelle::gtk
