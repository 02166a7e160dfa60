#pragma once

#include <webkit/webkit.h>

#include <memory>

#include "gtk/command_worker.hpp"

namespace orvelle::gtk {

// Puts `__HOST_BRIDGE__` into the app's page and hands its calls to `worker`.
// The message handler lives in a script world of its own that only the top
// frame's relay script enters, so no other frame can post to the host.
// `content_manager` must outlive nothing but the view it is given to; the
// worker is kept until the content manager is finalized.
void install_bridge(WebKitUserContentManager* content_manager, std::shared_ptr<CommandWorker> worker);

}  // namespace orvelle::gtk
