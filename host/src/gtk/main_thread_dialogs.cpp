/*
 * Sends a dialog request to the main context and blocks the calling thread on a promise until the
 * wrapped dialogs answer there.
 */
#include "gtk/main_thread_dialogs.hpp"

#include <glib.h>

#include <future>

namespace orvelle::gtk {
namespace {

struct DialogCall {
  FileDialogs& dialogs;
  const DialogRequest& request;
  std::promise<std::optional<std::string>> chosen;
};

gboolean show_dialog(gpointer data) {
  auto& call = *static_cast<DialogCall*>(data);
  call.chosen.set_value(call.dialogs.choose(call.request));
  return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<std::string> MainThreadDialogs::choose(const DialogRequest& request) {
  // The call lives in this frame; get() holds the frame until show_dialog has set the value, so
  // the borrowed references stay valid.
  DialogCall call{*dialogs_, request, {}};
  auto chosen = call.chosen.get_future();
  g_main_context_invoke(nullptr, show_dialog, &call);
  return chosen.get();
}

}  // namespace orvelle::gtk
