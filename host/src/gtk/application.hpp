#pragma once

#include "gtk/shell_options.hpp"

namespace orvelle::gtk {

// Runs the app from start to the window's close. Returns the process's exit
// status: 0 after the window closed, 101 (with the reason on standard error)
// when there is no display or the web view cannot come up.
int run_application(const ShellOptions& options);

}  // namespace orvelle::gtk
