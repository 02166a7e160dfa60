#pragma once

#include <webkit/webkit.h>

#include <functional>
#include <memory>

#include "commands/file_dialogs.hpp"

namespace orvelle::gtk {

// What differs between the shipped app and the window tests' build of it.
struct ShellOptions {
  // Who answers the file dialogs of the commands run from `window`.
  std::function<std::unique_ptr<FileDialogs>(GtkWindow* window)> make_dialogs;
  // Set only by the test build, so that WebKitWebDriver can drive the view:
  // given the view, made in a context that allows automation. The shipped app
  // never allows automation.
  std::function<void(WebKitWebView*)> enable_automation;
};

}  // namespace orvelle::gtk
