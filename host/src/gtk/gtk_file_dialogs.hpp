#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "commands/file_dialogs.hpp"

namespace orvelle::gtk {

// The app's file dialogs: GTK's native file chooser (the desktop portal when
// there is one), run to completion inside the command that asks for it.
class GtkFileDialogs final : public FileDialogs {
 public:
  // The dialogs stay above `window` and keep it from starting another command
  // while one waits for the user.
  explicit GtkFileDialogs(GtkWindow* window) : window_(window) {}
  std::optional<std::string> choose(const DialogRequest& request) override;

 private:
  GtkWindow* window_;
};

}  // namespace orvelle::gtk
