#pragma once

#include <string>
#include <utility>

#include "common/result.hpp"

namespace orvelle {

// A new directory in the system's temporary directory, named ".tmp" and six
// random letters or digits, removed with its contents when the owner goes.
// Held locked while it lives; directories of earlier exports whose host was
// ended before it could remove them are removed when the next one is made.
class TemporaryDirectory {
 public:
  // The system's reason when it cannot be made.
  static Result<TemporaryDirectory> create();

  TemporaryDirectory(TemporaryDirectory&& other) noexcept
      : path_(std::exchange(other.path_, {})), lock_(std::exchange(other.lock_, -1)) {}
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(TemporaryDirectory&&) = delete;
  ~TemporaryDirectory();

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  TemporaryDirectory(std::string path, int lock) : path_(std::move(path)), lock_(lock) {}
  std::string path_;
  int lock_;  // an open descriptor of the directory, locked; -1 for none
};

}  // namespace orvelle
