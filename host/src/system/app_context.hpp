#pragma once

#include <optional>
#include <string>

namespace orvelle {

// What the host shell knows about the running application; the renderer
// discovery uses it to look for a bundled Prince.
struct AppContext {
  std::optional<std::string> executable_dir;  // D: directory of the running executable
  std::optional<std::string> resource_dir;    // R: parent(D)/share/orvelle
};

// Builds the context from /proc/self/exe.
AppContext current_app_context();

}  // namespace orvelle
