// The completion of a typed save name, without a window: the dialog itself
// is driven under Xvfb by commands.test.js, these are its rules one by one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gtk/save_path.hpp"

namespace orvelle::gtk {
namespace {

DialogRequest request(DialogRequest::Kind kind, std::vector<std::string> extensions) {
  return DialogRequest{kind, "Zapisz", "JSON", std::move(extensions), std::nullopt};
}

class SavePath : public testing::Test {
 protected:
  SavePath() {
    std::string pattern = "/tmp/orvelle-save-path-XXXXXX";
    dir_ = ::mkdtemp(pattern.data());
  }
  ~SavePath() override { std::filesystem::remove_all(dir_); }

  // Completes `typed` for a save dialog with the JSON filter, answering a
  // replace question with `replace` and noting the path it was asked about.
  std::optional<std::string> complete(const std::string& typed, bool replace = false) {
    return complete_chosen_path(typed, request(DialogRequest::Kind::Save, {"json", "txt"}),
                                [&](const std::string& path) {
                                  asked_.push_back(path);
                                  return replace;
                                });
  }

  std::string dir_;
  std::vector<std::string> asked_;
};

TEST_F(SavePath, NameWithoutExtensionGetsTheFiltersFirst) {
  struct Case {
    std::string typed;
    std::string completed;
  };
  const Case cases[] = {
      {"/a/raport", "/a/raport.json"},     {"/a/.notes", "/a/.notes.json"},  // a leading dot names a hidden file
      {"/a/raport.", "/a/raport..json"},                                     // a final dot is no extension
      {"/a.d/raport", "/a.d/raport.json"},                                   // a dot in a folder's name does not count
      {"raport", "raport.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(complete(c.typed), c.completed) << c.typed;
  EXPECT_TRUE(asked_.empty());
}

TEST_F(SavePath, NameWithAnExtensionPassesUnchanged) {
  for (const std::string typed : {"/a/raport.txt", "/a/raport.JSON", "/a/r.x", "/a.d/.notes.md"}) {
    EXPECT_EQ(complete(typed), typed);
  }
  EXPECT_TRUE(asked_.empty());
}

TEST_F(SavePath, OpenDialogsAndFiltersWithoutExtensionsPassUnchanged) {
  const auto never = [](const std::string&) -> bool { std::abort(); };
  EXPECT_EQ(complete_chosen_path("/a/obraz", request(DialogRequest::Kind::Open, {"png"}), never), "/a/obraz");
  EXPECT_EQ(complete_chosen_path("/a/plik", request(DialogRequest::Kind::Save, {}), never), "/a/plik");
}

TEST_F(SavePath, ExistingCompletedFileIsReplacedOnlyAfterAYes) {
  const std::string typed = dir_ + "/raport";
  std::ofstream(typed + ".json") << "old";
  EXPECT_EQ(complete(typed, false), std::nullopt);
  EXPECT_EQ(complete(typed, true), typed + ".json");
  EXPECT_EQ(asked_, std::vector<std::string>(2, typed + ".json"));
}

}  // namespace
}  // namespace orvelle::gtk
