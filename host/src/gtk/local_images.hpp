#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvelle::gtk {

// A larger file is not shown in the preview (the PDF still gets its path): the
// engine would decode it on every preview and the view would stall meanwhile.
inline constexpr goffset kLargestPreviewImage = 50 * 1024 * 1024;

struct StreamUnref {
  void operator()(GInputStream* stream) const { g_object_unref(stream); }
};
using StreamPtr = std::unique_ptr<GInputStream, StreamUnref>;

// An image file from the user's disk, opened for the preview. The engine reads
// the stream itself, off the window's thread, as it needs the bytes.
struct LocalImage {
  StreamPtr stream;  // at the start of the file
  goffset size = 0;
  std::string media_type;
  // Quoted; changes whenever the file may have changed (its identity, size or
  // change time), so an unchanged file need not be sent again.
  std::string entity_tag;
};

using LocalImageFound = std::function<void(std::optional<LocalImage>)>;

// The preview's document names a picked image by its absolute path, which the
// engine resolves against the page's origin: the request path is that file's
// path, percent-encoded. Only a regular file up to kLargestPreviewImage whose
// name has an image extension and whose content starts as an image is opened;
// anything else gives nothing, so no other file of the disk is reachable
// through the page's origin. The file is opened and checked on a worker
// thread; `found` runs on the calling thread's main context.
void find_local_image(std::string_view request_path, LocalImageFound found);

}  // namespace orvelle::gtk
