/*
 * Runs GTK's native file chooser and a replace question as blocking calls. Each dialog's
 * "response" signal quits a nested main loop, so choose returns the user's path within the
 * command's own call. The chosen path then goes to complete_chosen_path, which may call back into
 * the replace question for that same window.
 */
#include "gtk/gtk_file_dialogs.hpp"

#include "gtk/save_path.hpp"

namespace orvelle::gtk {
namespace {

// Waits for a dialog's "response" in a nested main loop, so the command gets
// its answer inside its own call while the window keeps drawing.
class ResponseWait {
 public:
  // Connected before the dialog is shown, so even an immediate response quits the loop.
  explicit ResponseWait(gpointer dialog) { g_signal_connect(dialog, "response", G_CALLBACK(on_response), this); }
  ~ResponseWait() { g_main_loop_unref(loop_); }
  // Returns only after on_response has quit the loop; other events, drawing included, are
  // dispatched meanwhile.
  int run() {
    g_main_loop_run(loop_);
    return response_;
  }

 private:
  static void on_response(gpointer, int response, gpointer self) {
    auto* wait = static_cast<ResponseWait*>(self);
    wait->response_ = response;
    g_main_loop_quit(wait->loop_);
  }
  GMainLoop* loop_ = g_main_loop_new(nullptr, FALSE);
  int response_ = GTK_RESPONSE_CANCEL;
};

GtkFileFilter* filter_for(const DialogRequest& request) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, request.filter_name.c_str());
  for (const auto& extension : request.extensions) {
    gtk_file_filter_add_suffix(filter, extension.c_str());  // any letter case
  }
  return filter;
}

std::optional<std::string> run_file_chooser(GtkWindow* window, const DialogRequest& request) {
  const bool save = request.kind == DialogRequest::Kind::Save;
  g_autoptr(GtkFileChooserNative) chooser = gtk_file_chooser_native_new(
      request.title.c_str(), window, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      save ? "_Zapisz" : "_Otwórz", "_Anuluj");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  g_autoptr(GtkFileFilter) filter = filter_for(request);
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  // Only a save dialog takes a proposed name; an open dialog ignores suggested_name.
  if (save && request.suggested_name) {
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), request.suggested_name->c_str());
  }

  ResponseWait wait(chooser);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  // Escape and the window's close button give other responses: only an
  // accepted dialog is a choice.
  if (wait.run() != GTK_RESPONSE_ACCEPT) return std::nullopt;

  g_autoptr(GFile) file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser));
  // A chosen location with no local path gives nullopt, the same result as a cancel.
  g_autofree gchar* path = file ? g_file_get_path(file) : nullptr;
  if (path == nullptr) return std::nullopt;
  return std::string(path);
}

bool ask_to_replace(GtkWindow* window, const std::string& path) {
  g_autofree gchar* name = g_filename_display_basename(path.c_str());
  GtkWidget* question =
      gtk_message_dialog_new(window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "Plik „%s” już istnieje. Czy go zastąpić?", name);
  gtk_dialog_add_buttons(GTK_DIALOG(question), "_Anuluj", GTK_RESPONSE_CANCEL, "_Zastąp", GTK_RESPONSE_ACCEPT, nullptr);
  // Cancel is the default, so pressing Enter keeps the existing file.
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);

  ResponseWait wait(question);
  gtk_window_present(GTK_WINDOW(question));
  const bool replace = wait.run() == GTK_RESPONSE_ACCEPT;
  // The wait does not destroy the dialog, so the question is destroyed here once its answer is
  // read.
  gtk_window_destroy(GTK_WINDOW(question));
  return replace;
}

}  // namespace

std::optional<std::string> GtkFileDialogs::choose(const DialogRequest& request) {
  auto chosen = run_file_chooser(window_, request);
  if (!chosen) return std::nullopt;
  // The lambda uses this object's window, so the replace question appears above the same window as
  // the chooser.
  return complete_chosen_path(std::move(*chosen), request,
                              [this](const std::string& path) { return ask_to_replace(window_, path); });
}

}  // namespace orvelle::gtk
