/* A tiny window that offers one file for dragging, as a file manager does.
 * The window tests drag from it onto the editor with xdotool. It tells them
 * on standard output, a line each, how the drag goes: "begin" once it has
 * started, "accepted" once a window under the pointer takes it, "end" once it
 * is over, dropped or not. */
#include <gtk/gtk.h>
#include <stdio.h>

static GdkContentProvider *offer_file(GtkDragSource *source, double x, double y, gpointer file) {
  (void)source;
  (void)x;
  (void)y;
  return gdk_content_provider_new_typed(G_TYPE_FILE, file);
}

static void say(const char *line) {
  printf("%s\n", line);
  fflush(stdout);
}

static void on_selected_action(GdkDrag *drag, GParamSpec *pspec, gpointer data) {
  (void)pspec;
  (void)data;
  if (gdk_drag_get_selected_action(drag) != 0) say("accepted");
}

static void on_drag_begin(GtkDragSource *source, GdkDrag *drag, gpointer data) {
  (void)source;
  (void)data;
  g_signal_connect(drag, "notify::selected-action", G_CALLBACK(on_selected_action), NULL);
  say("begin");
}

static void on_drag_end(GtkDragSource *source, GdkDrag *drag, gboolean delete_data, gpointer data) {
  (void)source;
  (void)drag;
  (void)delete_data;
  (void)data;
  say("end");
}

int main(int argc, char **argv) {
  if (argc != 2) {
    g_printerr("usage: %s FILE\n", argv[0]);
    return 2;
  }
  gtk_init();
  GFile *file = g_file_new_for_commandline_arg(argv[1]);
  GtkWidget *window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), "drag-source");
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 120);
  GtkWidget *label = gtk_label_new("plik");
  GtkDragSource *source = gtk_drag_source_new();
  g_signal_connect(source, "prepare", G_CALLBACK(offer_file), file);
  g_signal_connect(source, "drag-begin", G_CALLBACK(on_drag_begin), NULL);
  g_signal_connect(source, "drag-end", G_CALLBACK(on_drag_end), NULL);
  gtk_widget_add_controller(label, GTK_EVENT_CONTROLLER(source));
  gtk_window_set_child(GTK_WINDOW(window), label);
  gtk_window_present(GTK_WINDOW(window));
  while (g_list_model_get_n_items(gtk_window_get_toplevels()) > 0) g_main_context_iteration(NULL, TRUE);
  g_object_unref(file);
  return 0;
}
