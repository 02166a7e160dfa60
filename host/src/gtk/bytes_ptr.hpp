#pragma once

#include <glib.h>

#include <memory>

namespace orvelle::gtk {

// Owner for bytes handed from a lookup to the response that serves them;
// locals use g_autoptr/g_autofree instead.
struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

}  // namespace orvelle::gtk
