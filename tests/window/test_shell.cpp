// The window tests' build of the app: the same shell as `orvelle`, with its
// file dialogs answered by the test (AnswerFileDialogs) and the view open to
// WebKitWebDriver. Never installed or shipped.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "answer_file_dialogs.hpp"
#include "gtk/application.hpp"

namespace {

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

void offer_to_automation(WebKitWebView* view) {
  g_signal_connect(webkit_web_view_get_context(view), "automation-started", G_CALLBACK(on_automation_started), view);
}

}  // namespace

int main() {
  const char* dialog_dir = std::getenv("ORVELLE_TEST_DIALOG_DIR");
  if (dialog_dir == nullptr) {
    std::cerr << "orvelle-window-test: set ORVELLE_TEST_DIALOG_DIR" << std::endl;
    return 2;
  }
  return orvelle::gtk::run_application({
      .make_dialogs = [dialog_dir](GtkWindow*) -> std::unique_ptr<orvelle::FileDialogs> {
        return std::make_unique<orvelle::window_test::AnswerFileDialogs>(dialog_dir);
      },
      .enable_automation = offer_to_automation,
  });
}
