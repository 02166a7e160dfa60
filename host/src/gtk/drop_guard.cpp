/*
 * Claims every drag over the window before the web view can act on it, and ends each drop without
 * reading its data.
 */
#include "gtk/drop_guard.hpp"

namespace orvelle::gtk {
namespace {

gboolean on_accept(GtkDropTargetAsync*, GdkDrop*, gpointer) { return TRUE; }

// Reporting a copy action shows the user that the drop is accepted anywhere on the window.
GdkDragAction on_hover(GtkDropTargetAsync*, GdkDrop*, double, double, gpointer) { return GDK_ACTION_COPY; }

gboolean on_drop(GtkDropTargetAsync*, GdkDrop* drop, double, double, gpointer) {
  // An action of zero finishes the drop, tells the source that nothing was moved or copied, and
  // reads none of the data.
  gdk_drop_finish(drop, static_cast<GdkDragAction>(0));  // taken, nothing done with it
  return TRUE;
}

}  // namespace

void swallow_drops(GtkWidget* window) {
  GtkDropTargetAsync* target = gtk_drop_target_async_new(
      nullptr, static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  // In the capture phase this controller sees the drag on the window before the web view child
  // does.
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(target), GTK_PHASE_CAPTURE);
  g_signal_connect(target, "accept", G_CALLBACK(on_accept), nullptr);
  g_signal_connect(target, "drag-enter", G_CALLBACK(on_hover), nullptr);
  g_signal_connect(target, "drag-motion", G_CALLBACK(on_hover), nullptr);
  g_signal_connect(target, "drop", G_CALLBACK(on_drop), nullptr);
  gtk_widget_add_controller(window, GTK_EVENT_CONTROLLER(target));
}

}  // namespace orvelle::gtk
