#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <string>
#include <string_view>

#include "commands/command_handler.hpp"

namespace orvelle::gtk {

// Runs one command call from the page and gives its one answer.
using CommandRunner = std::function<CommandAnswer(std::string_view name, std::string_view args_json)>;

// Puts `__HOST_BRIDGE__` into the app's page and wires its calls to `run`.
// The message handler lives in a script world of its own that only the top
// frame's relay script enters, so no other frame can post to the host.
// `content_manager` must outlive nothing but the view it is given to; `run` is
// kept until the content manager is finalized.
void install_bridge(WebKitUserContentManager* content_manager, CommandRunner run);

}  // namespace orvelle::gtk
