#pragma once

#include <memory>
#include <optional>
#include <string>

#include "file_dialogs.hpp"

namespace orvelle::gtk {

// Lets a command on the worker thread ask for a dialog: `dialogs` runs on the
// main thread, where the toolkit lives, and the command waits for its answer.
class MainThreadDialogs final : public FileDialogs {
public:
  explicit MainThreadDialogs(std::unique_ptr<FileDialogs> dialogs) : dialogs_(std::move(dialogs)) {}
  std::optional<std::string> choose(const DialogRequest& request) override;

private:
  std::unique_ptr<FileDialogs> dialogs_;
};

}  // namespace orvelle::gtk
