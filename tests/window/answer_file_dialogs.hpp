#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "commands/file_dialogs.hpp"

namespace orvelle::window_test {

// Answers the commands' file dialogs from files that the test writes, in place
// of GTK's chooser. Each dialog appends its request to `requests.log` in the
// directory and takes its answer from `answer`, which it then removes:
//   line 1: the path as the user would have typed it, or nothing to cancel;
//   line 2 (optional): "replace" to confirm replacing an existing file that
//           only the completed name hits; anything else declines.
// No answer file cancels. The chosen path then goes through the same
// completion as the app's dialogs, and a replace question is logged too.
class AnswerFileDialogs final : public FileDialogs {
 public:
  explicit AnswerFileDialogs(std::filesystem::path directory) : directory_(std::move(directory)) {}
  std::optional<std::string> choose(const DialogRequest& request) override;

 private:
  void log(const std::string& line) const;
  std::filesystem::path directory_;
};

}  // namespace orvelle::window_test
