#include "gtk/application.hpp"

#include <gtk/gtk.h>

#include <iostream>
#include <optional>
#include <string>

#include "gtk/main_window.hpp"
#include "gtk/resources.hpp"

namespace orvelle::gtk {
namespace {

constexpr const char* kApplicationId = "org.orvelle.Orvelle";
constexpr int kFailedStart = 101;

int fail_start(const std::string& reason) {
  std::cerr << "error while running application: " << reason << std::endl;
  return kFailedStart;
}

void use_bundled_icon() {
  // The icon is compiled in, so the window shows it before (and without) an install.
  shell_resource();
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(gdk_display_get_default()),
                                   "/org/orvelle/Orvelle/icons");
  gtk_window_set_default_icon_name(kApplicationId);
}

}  // namespace

int run_application(const ShellOptions& options) {
  // The desktop matches the window to its .desktop entry by this name.
  g_set_prgname(kApplicationId);
  g_set_application_name("Orvelle");
  // The window holds one web view that draws without the GPU (see
  // main_window.cpp); GTK's cairo renderer then saves the GL context and its
  // memory. A renderer the user chose through GSK_RENDERER still wins.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  if (!gtk_init_check()) return fail_start("cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)");
  use_bundled_icon();

  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
  std::optional<std::string> start_failure;
  GtkWidget* window = create_main_window(options, [&](const std::string& reason) {
    start_failure = reason;
    g_main_loop_quit(loop);
  });
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(g_main_loop_quit), loop);
  gtk_window_present(GTK_WINDOW(window));
  g_main_loop_run(loop);

  if (start_failure) return fail_start(*start_failure);
  return 0;
}

}  // namespace orvelle::gtk
