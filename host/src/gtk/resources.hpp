#pragma once

#include <gio/gio.h>

namespace orvelle::gtk {

// The two bundles compiled into the executable, registered on first use: the
// editor page's files, and the shell's own (bridge scripts and icon, under
// /org/orvelle/Orvelle).
GResource* page_resource();
GResource* shell_resource();

}  // namespace orvelle::gtk
