#pragma once

#include <string>
#include <utility>

#include "common/result.hpp"

namespace orvelle {

// A new directory in the system's temporary directory, named ".tmp" and six
// random letters or digits, removed with its contents when the owner goes.
// Held locked from the moment it is made until it goes, so that an export's
// directory that is not locked has lost its host.
class TemporaryDirectory {
 public:
  // Removes what earlier exports left behind first. The system's reason
  // when it cannot be made.
  static Result<TemporaryDirectory> create();

  TemporaryDirectory(TemporaryDirectory&& other) noexcept
      : path_(std::exchange(other.path_, {})), lock_(std::exchange(other.lock_, -1)) {}
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(TemporaryDirectory&&) = delete;
  ~TemporaryDirectory();

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  Result<void> make_folder(const std::string& name) const;

 private:
  TemporaryDirectory(std::string path, int lock) : path_(std::move(path)), lock_(lock) {}
  std::string path_;
  int lock_;  // an open descriptor of the directory, locked
};

// Removes the directories of exports whose host was ended (killed, crashed)
// before it could remove them: ours by name, owner and content, and locked
// by no running export. Called when the host starts and before each export.
void remove_export_directories_left_behind();

}  // namespace orvelle
