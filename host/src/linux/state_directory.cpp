#include "system/state_directory.hpp"

#include <glib.h>

#include <cstdlib>

namespace orvelle {

std::string application_state_dir() {
  // GLib's g_get_user_state_dir() would do, but it keeps its first answer for
  // the life of the process.
  const char* state_home = std::getenv("XDG_STATE_HOME");
  // The XDG Base Directory rules ignore a relative path here.
  const std::string base = state_home != nullptr && state_home[0] == '/'
                               ? std::string(state_home)
                               : std::string(g_get_home_dir()) + "/.local/state";
  return base + "/orvelle";
}

}  // namespace orvelle
