// The window tests' build of the app: the same shell as `orvelle`, with its
// file dialogs answered by the test (AnswerFileDialogs) and the view open to
// WebKitWebDriver. Never installed or shipped. Beside the dialogs' request
// log it keeps `shell.log`, a line for each of what a test cannot see from
// the page:
//   "navigation<TAB>uri" for each navigation that the app's guard let through
//     (its handler runs first and ends the signal on a refusal), so that a
//     test can prove a refusal by a later navigation that is let through;
//   "exit<TAB>status" as it ends: the driver, not the test, is its parent.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "answer_file_dialogs.hpp"
#include "gtk/application.hpp"

namespace {

void add_to_shell_log(const char* dialog_dir, const std::string& line) {
  std::ofstream(std::filesystem::path(dialog_dir) / "shell.log", std::ios::app) << line << '\n';
}

gboolean log_navigation(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer dialog_dir) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    add_to_shell_log(
        static_cast<const char*>(dialog_dir),
        std::string("navigation\t") + webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  }
  return FALSE;
}

WebKitWebView* offer_app_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

// WebKitWebDriver drives the view that the app made: each session gets it.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "orvelle-window-test");
  webkit_application_info_set_version(info, 0, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(offer_app_view), view);
}

void offer_to_automation(WebKitWebView* view, const char* dialog_dir) {
  g_signal_connect(webkit_web_view_get_context(view), "automation-started", G_CALLBACK(on_automation_started), view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(log_navigation), const_cast<char*>(dialog_dir));
}

}  // namespace

int main() {
  const char* dialog_dir = std::getenv("ORVELLE_TEST_DIALOG_DIR");
  if (dialog_dir == nullptr) {
    std::cerr << "orvelle-window-test: set ORVELLE_TEST_DIALOG_DIR" << std::endl;
    return 2;
  }
  const int status = orvelle::gtk::run_application({
      .make_dialogs = [dialog_dir](GtkWindow*) -> std::unique_ptr<orvelle::FileDialogs> {
        return std::make_unique<orvelle::window_test::AnswerFileDialogs>(dialog_dir);
      },
      .enable_automation = [dialog_dir](WebKitWebView* view) { offer_to_automation(view, dialog_dir); },
  });
  add_to_shell_log(dialog_dir, "exit\t" + std::to_string(status));
  return status;
}
