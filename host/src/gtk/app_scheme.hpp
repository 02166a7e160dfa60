#pragma once

#include <webkit/webkit.h>

namespace orvelle::gtk {

// The page is served under its own scheme so that its ten files share one
// origin that nothing remote can share.
inline constexpr const char* kAppScheme = "orvelle";
inline constexpr const char* kStartPageUri = "orvelle://app/index.html";

// Answers every request of the scheme: a stored page file, else a local image
// file for the preview, else a plain 404.
void register_app_scheme(WebKitWebContext* context);

}  // namespace orvelle::gtk
