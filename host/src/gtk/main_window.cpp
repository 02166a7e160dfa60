#include "gtk/main_window.hpp"

#include <webkit/webkit.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "commands/command_handler.hpp"
#include "gtk/app_scheme.hpp"
#include "gtk/bridge.hpp"
#include "gtk/closing_copy.hpp"
#include "gtk/drop_guard.hpp"
#include "gtk/navigation_guard.hpp"
#include "system/app_context.hpp"

namespace orvelle::gtk {
namespace {

constexpr int kClientWidth = 1400;
constexpr int kClientHeight = 950;

// What the window's commands need for as long as the window lives.
struct WindowState {
  std::unique_ptr<FileDialogs> dialogs;
  AppContext app_context = current_app_context();
  int commands_running = 0;
  bool page_loaded = false;
  bool closing = false;
  WebKitWebView* view = nullptr;
  StartFailure on_start_failure;
};

CommandRunner command_runner(WindowState& state) {
  return [&state](std::string_view name, std::string_view args_json) {
    ++state.commands_running;
    CommandAnswer answer = handle_command(name, args_json, *state.dialogs, state.app_context);
    --state.commands_running;
    return answer;
  };
}

WebKitWebView* create_web_view(WebKitUserContentManager* content_manager, bool automation) {
  g_autoptr(WebKitWebContext) context = webkit_web_context_new();
  register_app_scheme(context);
  webkit_web_context_set_automation_allowed(context, automation);
  // One local page and no browsing, but the preview shows its images again on
  // every edit: a small memory cache lets the engine keep them and only ask
  // whether their files changed.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  // The host keeps nothing between runs, and neither does the engine.
  g_autoptr(WebKitNetworkSession) session = webkit_network_session_new_ephemeral();
  // A form editor gains nothing from GPU compositing; without it the web
  // process starts sooner and holds less memory (no GL context, no tiles).
  g_autoptr(WebKitSettings) settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session,
                                      "settings", settings, "user-content-manager", content_manager,
                                      "is-controlled-by-automation", automation, nullptr));
}

// Closing asks no question: the page's unsaved work goes into the recovery
// copy instead. A command's dialog runs in a nested main loop under the
// command's call; closing the window then must still end the run at once.
gboolean on_close_request(GtkWindow*, gpointer user_data) {
  auto& state = *static_cast<WindowState*>(user_data);
  // Waiting for the page runs the main loop, which may deliver the request again.
  if (state.closing) return TRUE;
  state.closing = true;
  if (state.page_loaded) keep_unsaved_work(state.view, command_runner(state));
  if (state.commands_running > 0) std::_Exit(EXIT_SUCCESS);
  return FALSE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer user_data) {
  if (event == WEBKIT_LOAD_FINISHED) static_cast<WindowState*>(user_data)->page_loaded = true;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer user_data) {
  auto& state = *static_cast<WindowState*>(user_data);
  if (!state.page_loaded) state.on_start_failure("the web view's process ended before the page loaded");
}

}  // namespace

GtkWidget* create_main_window(const ShellOptions& options, StartFailure on_start_failure) {
  GtkWidget* window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), "Orvelle");
  gtk_window_set_default_size(GTK_WINDOW(window), kClientWidth, kClientHeight);

  auto* state = new WindowState{.dialogs = options.make_dialogs(GTK_WINDOW(window)),
                                .on_start_failure = std::move(on_start_failure)};
  g_object_set_data_full(G_OBJECT(window), "orvelle-window-state", state,
                         [](gpointer data) { delete static_cast<WindowState*>(data); });
  g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), state);

  g_autoptr(WebKitUserContentManager) content_manager = webkit_user_content_manager_new();
  install_bridge(content_manager, command_runner(*state));
  WebKitWebView* view = create_web_view(content_manager, bool(options.enable_automation));
  state->view = view;
  guard_navigation(view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), state);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), state);
  if (options.enable_automation) {
    options.enable_automation(view);
  }

  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  swallow_drops(window);
  webkit_web_view_load_uri(view, kStartPageUri);
  return window;
}

}  // namespace orvelle::gtk
