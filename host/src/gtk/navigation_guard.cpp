#include "gtk/navigation_guard.hpp"

#include <gio/gio.h>

#include <array>
#include <string_view>
#include <utility>

#include "gtk/app_scheme.hpp"

namespace orvelle::gtk {
namespace {

constexpr std::string_view kPreviewDocument = "about:srcdoc";
constexpr std::array<std::string_view, 3> kDesktopSchemes{"http:", "https:", "mailto:"};

bool is_same_document_target(std::string_view uri, std::string_view document) {
  return uri == document || (uri.starts_with(document) && uri[document.size()] == '#');
}

bool is_desktop_link(std::string_view uri) {
  for (const auto scheme : kDesktopSchemes) {
    if (uri.starts_with(scheme)) return true;
  }
  return false;
}

struct GuardState {
  bool start_page_loaded = false;
};

bool allows_navigation(GuardState& state, std::string_view uri) {
  // The preview frame's inline document and anchors inside it.
  if (is_same_document_target(uri, kPreviewDocument)) return true;
  // The start page loads once; after that only its own anchors are followed:
  // a reload or a second load would throw the open project away.
  if (uri == kStartPageUri) return !std::exchange(state.start_page_loaded, true);
  return is_same_document_target(uri, kStartPageUri);
}

void hand_to_desktop(WebKitNavigationAction* action, const char* uri) {
  // A script's click() is also a link click; only a real one opens anything.
  if (!webkit_navigation_action_is_user_gesture(action) || !is_desktop_link(uri)) return;
  g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer user_data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // Anything the view cannot show would otherwise become a download.
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      allows_navigation(*static_cast<GuardState*>(user_data), uri)) {
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  hand_to_desktop(action, uri);
  return TRUE;
}

}  // namespace

void guard_navigation(WebKitWebView* view) {
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(on_decide_policy), new GuardState,
      [](gpointer state, GClosure*) { delete static_cast<GuardState*>(state); }, G_CONNECT_DEFAULT);
}

}  // namespace orvelle::gtk
