#include "gtk/app_scheme.hpp"

#include <libsoup/soup.h>

#include <string>
#include <string_view>

#include "gtk/local_images.hpp"
#include "gtk/page_assets.hpp"

namespace orvelle::gtk {
namespace {

// The page and its preview run only the page's own module scripts: the preview
// frame (an inline document) inherits this policy, so a script or a javascript:
// link inside a generated document cannot run and reach the host bridge of its
// parent. Nothing remote is loaded into the origin either. No frame of the
// page loads anything: the preview shows only the inline document it is given,
// never one of the app's own pages that a link in it names.
constexpr const char* kPagePolicy =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; object-src 'none'; frame-src 'none'; "
    "base-uri 'none'; form-action 'none'";

// An image is only ever data: opened on its own (an SVG), it runs nothing.
constexpr const char* kImagePolicy = "default-src 'none'; style-src 'unsafe-inline'; sandbox";

struct Response {
  guint status;
  GInputStream* body;
  gint64 size;
  std::string_view media_type;
  const char* policy;
  // Page files come with the executable and are sent whole each time. A
  // response with a tag may be kept, but only while its file stays as it was.
  std::string_view entity_tag = {};
};

void respond(WebKitURISchemeRequest* request, const Response& answer) {
  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(answer.body, answer.size);
  webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
  const std::string media_type(answer.media_type);
  webkit_uri_scheme_response_set_content_type(response, media_type.c_str());

  // The header map replaces the one that set_content_type filled, so it names
  // the type again: with nosniff, a response without one is refused.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", media_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", answer.policy);
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (!answer.entity_tag.empty()) {
    // Kept by the engine, but asked about before each use: a file edited
    // since is sent again, an unchanged one is not read again.
    const std::string entity_tag(answer.entity_tag);
    soup_message_headers_append(headers, "Cache-Control", "no-cache");
    soup_message_headers_append(headers, "ETag", entity_tag.c_str());
  } else {
    soup_message_headers_append(headers, "Cache-Control", "no-store");
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership

  webkit_uri_scheme_request_finish_with_response(request, response);
}

void respond_with_bytes(WebKitURISchemeRequest* request, guint status, GBytes* body, std::string_view media_type,
                        const char* policy) {
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);
  respond(request, {status, stream, static_cast<gint64>(g_bytes_get_size(body)), media_type, policy});
}

void respond_not_found(WebKitURISchemeRequest* request) {
  static constexpr char kBody[] = "Not found\n";
  g_autoptr(GBytes) body = g_bytes_new_static(kBody, sizeof kBody - 1);
  respond_with_bytes(request, 404, body, "text/plain; charset=utf-8", kImagePolicy);
}

// True when the engine asks about the very version of the file that it holds.
bool holds_current_version(WebKitURISchemeRequest* request, const std::string& entity_tag) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (headers == nullptr) return false;
  const char* held = soup_message_headers_get_list(headers, "If-None-Match");
  return held != nullptr && soup_header_contains(held, entity_tag.c_str());
}

void respond_with_image(WebKitURISchemeRequest* request, const LocalImage& image) {
  if (holds_current_version(request, image.entity_tag)) {
    g_autoptr(GInputStream) nothing = g_memory_input_stream_new();
    respond(request, {304, nothing, 0, image.media_type, kImagePolicy, image.entity_tag});
    return;
  }
  respond(request, {200, image.stream.get(), image.size, image.media_type, kImagePolicy, image.entity_tag});
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path == nullptr) {
    respond_not_found(request);
    return;
  }
  if (auto asset = find_page_asset(path)) {
    respond_with_bytes(request, 200, asset->bytes.get(), asset->media_type, kPagePolicy);
    return;
  }
  // Answered later, once the file has been opened and checked off this thread.
  g_object_ref(request);
  find_local_image(path, [request](std::optional<LocalImage> image) {
    if (image) {
      respond_with_image(request, *image);
    } else {
      respond_not_found(request);
    }
    g_object_unref(request);
  });
}

}  // namespace

void register_app_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, on_scheme_request, nullptr, nullptr);
}

}  // namespace orvelle::gtk
