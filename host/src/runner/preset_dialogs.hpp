#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/file_dialogs.hpp"

namespace orvelle {

// Answers every dialog with one prepared choice (a path, or nothing for a
// cancel) and keeps the requests in order. The headless runner, the tests
// and the benchmark stand in for the user with it.
class PresetDialogs : public FileDialogs {
 public:
  explicit PresetDialogs(std::optional<std::string> answer) : answer_(std::move(answer)) {}

  std::optional<std::string> choose(const DialogRequest& request) override {
    requests_.push_back(request);
    return answer_;
  }

  const std::vector<DialogRequest>& requests() const { return requests_; }

 private:
  std::optional<std::string> answer_;
  std::vector<DialogRequest> requests_;
};

}  // namespace orvelle
