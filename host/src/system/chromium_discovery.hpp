#pragma once

#include <optional>
#include <string>

namespace orvelle {

// The built-in renderer: Chromium as the system installs it, found through
// PATH alone under its usual program names ("chromium", then
// "chromium-browser"), as a file that may be run. Entries that are empty or
// relative are passed over: the working directory is no place to take a
// browser from. Looked up anew on every call.
std::optional<std::string> find_chromium_executable();

// Chromium will not start its sandbox for the superuser (root in a container
// or on a build machine) and refuses to run at all unless told to go
// without it; every other user keeps the sandbox.
bool chromium_runs_without_sandbox();

}  // namespace orvelle
