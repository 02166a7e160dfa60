#include "gtk/app_scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "gtk/local_images.hpp"
#include "gtk/page_assets.hpp"

namespace orvelle::gtk {
namespace {

// The page and its preview run only the page's own module scripts: the preview
// frame (an inline document) inherits this policy, so a script or a javascript:
// link inside a generated document cannot run and reach the host bridge of its
// parent. Nothing remote is loaded into the origin either.
constexpr const char* kPagePolicy =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; object-src 'none'; "
    "base-uri 'none'; form-action 'none'";

// An image is only ever data: opened on its own (an SVG), it runs nothing.
constexpr const char* kImagePolicy = "default-src 'none'; style-src 'unsafe-inline'; sandbox";

void respond(WebKitURISchemeRequest* request, guint status, GBytes* body, const std::string& media_type,
             const char* policy) {
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, media_type.c_str());

  // The header map replaces the one that set_content_type filled, so it names
  // the type again: with nosniff, a response without one is refused.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", media_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", policy);
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership

  webkit_uri_scheme_request_finish_with_response(request, response);
}

void respond_not_found(WebKitURISchemeRequest* request) {
  static constexpr char kBody[] = "Not found\n";
  g_autoptr(GBytes) body = g_bytes_new_static(kBody, sizeof kBody - 1);
  respond(request, 404, body, "text/plain; charset=utf-8", kImagePolicy);
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path == nullptr) {
    respond_not_found(request);
    return;
  }
  if (auto asset = find_page_asset(path)) {
    respond(request, 200, asset->bytes.get(), asset->media_type, kPagePolicy);
    return;
  }
  if (auto image = read_local_image(path)) {
    respond(request, 200, image->bytes.get(), image->media_type, kImagePolicy);
    return;
  }
  respond_not_found(request);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, on_scheme_request, nullptr, nullptr);
}

}  // namespace orvelle::gtk
