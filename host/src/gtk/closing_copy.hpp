#pragma once

#include <webkit/webkit.h>

#include "gtk/bridge.hpp"

namespace orvelle::gtk {

// As the window closes, asks the page once more for its unsaved project and
// has `run` store it as the recovery copy. Waits for the page a moment at
// most, so that closing still ends the program at once; a page that does not
// answer in time keeps the copy it last stored.
void keep_unsaved_work(WebKitWebView* view, const CommandRunner& run);

}  // namespace orvelle::gtk
