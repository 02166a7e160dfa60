#pragma once

#include <gtk/gtk.h>

namespace orvelle::gtk {

// Takes every drop on the window before the web view sees it: the view would
// otherwise open a dropped file in place of the page, or type its path into a
// text field. The dropped data is never read.
void swallow_drops(GtkWidget* window);

}  // namespace orvelle::gtk
