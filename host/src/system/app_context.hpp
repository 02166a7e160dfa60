#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace orvelle {

// Far beyond the few seconds that even a long document takes, so that only a
// browser that hangs meets it; short enough that the window, which waits
// for the renderer, does not stay frozen for ever.
inline constexpr std::chrono::seconds kBuiltInRendererTimeLimit{120};

// What the host shell knows about the running application; the renderer
// discovery uses it to look for a bundled Prince.
struct AppContext {
  std::optional<std::string> executable_dir;  // D: directory of the running executable
  std::optional<std::string> resource_dir;    // R: parent(D)/share/orvelle
  // How long the built-in renderer may work on one export. Prince, the
  // user's own renderer, has no limit.
  std::chrono::seconds built_in_renderer_time_limit = kBuiltInRendererTimeLimit;
};

// Builds the context from /proc/self/exe.
AppContext current_app_context();

}  // namespace orvelle
