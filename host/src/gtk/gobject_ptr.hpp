#pragma once

#include <glib-object.h>

#include <memory>

namespace orvelle::gtk {

// Owners for the few GLib values that outlive one function; locals use
// g_autoptr/g_autofree instead.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

}  // namespace orvelle::gtk
