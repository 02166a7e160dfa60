#pragma once

#include <webkit/webkit.h>

namespace orvelle::gtk {

// Keeps the view on the app's page: the start page is loaded once, and after
// that only moves inside a document (the skip link, the preview's footnote
// links) are allowed. Every other navigation or new window, from any frame, is
// refused; a web or mail link that the user really clicked goes to the
// desktop's default handler instead.
void guard_navigation(WebKitWebView* view);

}  // namespace orvelle::gtk
