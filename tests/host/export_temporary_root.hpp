#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

// Every export of the host tests makes its temporary directory in one folder
// of their own, so that "removed on every outcome" can be checked by
// looking. GLib reads TMPDIR once, so it is set before any test runs, by the
// one instance that all test files share; the folder goes again when the
// program ends. Its name holds a space and a Polish letter, which every path
// and URL made from it has to carry through.
namespace orvelle::testing_support {

class ExportTemporaryRoot {
 public:
  ExportTemporaryRoot() {
    std::string pattern = "/tmp/orvelle export ż-XXXXXX";
    path_ = ::mkdtemp(pattern.data());
    ::setenv("TMPDIR", path_.c_str(), 1);
  }
  ~ExportTemporaryRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

  bool is_empty() const { return std::filesystem::is_empty(path_); }

  // The root, "/.tmp" and six letters or digits.
  bool holds_export_folder(const std::string& path) const {
    const std::string prefix = path_ + "/.tmp";
    if (path.size() != prefix.size() + 6 || path.rfind(prefix, 0) != 0) return false;
    return std::all_of(path.begin() + static_cast<std::ptrdiff_t>(prefix.size()), path.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
  }

 private:
  std::string path_;
};

inline const ExportTemporaryRoot kExportTemporaryRoot;

}  // namespace orvelle::testing_support
