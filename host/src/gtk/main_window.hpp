#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "gtk/shell_options.hpp"

namespace orvelle::gtk {

// Called when the web view cannot come up: its web process ended before the
// page finished its first load.
using StartFailure = std::function<void(const std::string& reason)>;

// Builds the window "main": title, 1400 x 950 client area, the web view on the
// start page with the host bridge, the navigation and drop guards. The window
// owns everything it needs; destroying it releases it all.
GtkWidget* create_main_window(const ShellOptions& options, StartFailure on_start_failure);

}  // namespace orvelle::gtk
