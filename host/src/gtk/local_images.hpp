#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gtk/bytes_ptr.hpp"

namespace orvelle::gtk {

// An image file from the user's disk, read for the preview.
struct LocalImage {
  BytesPtr bytes;
  std::string media_type;
};

// The preview's document names a picked image by its absolute path, which the
// engine resolves against the page's origin: the request path is that file's
// path, percent-encoded. Only a regular file whose name has an image extension
// and whose content is an image is read; anything else gives nothing, so no
// other file of the disk is reachable through the page's origin.
std::optional<LocalImage> read_local_image(std::string_view request_path);

}  // namespace orvelle::gtk
