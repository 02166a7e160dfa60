#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvelle {

// One native file dialog, as a command asks for it. The window answers it with
// a GTK dialog; the headless runner answers it from its input line.
struct DialogRequest {
  enum class Kind { Save, Open };
  Kind kind = Kind::Open;
  std::string title;
  std::string filter_name;
  std::vector<std::string> extensions;        // the one filter, in order
  std::optional<std::string> suggested_name;  // save dialogs only
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Runs the dialog to completion. Returns the chosen path (file-system bytes),
  // or nothing when the user cancelled or no dialog could be shown.
  virtual std::optional<std::string> choose(const DialogRequest& request) = 0;
};

}  // namespace orvelle
