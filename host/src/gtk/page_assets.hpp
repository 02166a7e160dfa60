#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gtk/bytes_ptr.hpp"

namespace orvelle::gtk {

// A stored file of the editor page, ready to be served.
struct PageAsset {
  BytesPtr bytes;          // decompressed, exactly as the file was in src/
  std::string media_type;  // with its charset where the engine needs one to decode
};

// Looks up a page file by its key, the path from the site root with a leading
// slash ("/css/print.css"). Nothing when no stored file has that key.
std::optional<PageAsset> find_page_asset(std::string_view key);

}  // namespace orvelle::gtk
