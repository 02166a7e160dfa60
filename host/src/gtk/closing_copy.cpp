#include "gtk/closing_copy.hpp"

#include <memory>
#include <optional>
#include <string>

namespace orvelle::gtk {
namespace {

constexpr guint kPageAnswerWaitMs = 500;

// The page answers through the event's detail: the argument of
// store_recovery_copy as JSON text, or nothing when all is saved.
constexpr const char* kAskThePage = R"JS((() => {
  const closing = new CustomEvent("orvelle:window-closing", { detail: {} });
  document.dispatchEvent(closing);
  const copy = closing.detail.recoveryCopy;
  return typeof copy === "string" ? copy : null;
})())JS";

struct PageAnswer {
  bool arrived = false;
  std::optional<std::string> args_json;
};

// The engine may answer after the wait is over, or never: the answer is
// shared with the callback, which drops its share when it runs.
void on_page_answer(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<PageAnswer>> answer(static_cast<std::shared_ptr<PageAnswer>*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value != nullptr && jsc_value_is_string(value)) {
    g_autofree gchar* text = jsc_value_to_string(value);
    (*answer)->args_json = text;
  }
  (*answer)->arrived = true;
}

gboolean on_wait_over(gpointer waited_out) {
  *static_cast<bool*>(waited_out) = true;
  return G_SOURCE_REMOVE;
}

}  // namespace

void keep_unsaved_work(WebKitWebView* view, const CommandRunner& run) {
  auto answer = std::make_shared<PageAnswer>();
  bool waited_out = false;
  const guint timer = g_timeout_add(kPageAnswerWaitMs, on_wait_over, &waited_out);
  webkit_web_view_evaluate_javascript(view, kAskThePage, -1, nullptr, nullptr, nullptr, on_page_answer,
                                      new std::shared_ptr<PageAnswer>(answer));
  while (!answer->arrived && !waited_out) g_main_context_iteration(nullptr, TRUE);
  if (!waited_out) g_source_remove(timer);
  if (!answer->args_json) return;
  // The window is going: a copy that cannot be written has nowhere left to be
  // reported, and the one the page stored last stays.
  [[maybe_unused]] const CommandAnswer stored = run("store_recovery_copy", *answer->args_json);
}

}  // namespace orvelle::gtk
