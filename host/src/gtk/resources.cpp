/*
 * Each accessor registers its compiled-in bundle and fetches it on the first call only, because a
 * function-local static is initialized once; every later call returns that same pointer.
 */
#include "gtk/resources.hpp"

extern "C" {
void orvelle_page_register_resource(void);
GResource* orvelle_page_get_resource(void);
void orvelle_shell_register_resource(void);
GResource* orvelle_shell_get_resource(void);
}

namespace orvelle::gtk {

GResource* page_resource() {
  static GResource* const resource = (orvelle_page_register_resource(), orvelle_page_get_resource());
  return resource;
}

GResource* shell_resource() {
  static GResource* const resource = (orvelle_shell_register_resource(), orvelle_shell_get_resource());
  return resource;
}

}  // namespace orvelle::gtk
