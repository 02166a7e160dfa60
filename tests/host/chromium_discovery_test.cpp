// Where the built-in renderer is looked for: PATH alone, "chromium" before
// "chromium-browser", a file that may be run.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include "system/chromium_discovery.hpp"
#include "test_support.hpp"

namespace orvelle {
namespace {

using testing_support::ScratchDir;
using testing_support::write_file;

// Each test rewrites PATH, so the fixture saves it before a test and puts it back afterwards.
class ChromiumDiscovery : public testing::Test {
 protected:
  void SetUp() override { saved_path_ = std::getenv("PATH"); }
  void TearDown() override { ::setenv("PATH", saved_path_.c_str(), 1); }

  void place(const std::string& path, int mode = 0755) { write_file(path, "#!/bin/sh\n", mode); }
  void use_path(const std::string& value) { ::setenv("PATH", value.c_str(), 1); }

  ScratchDir dir_;
  std::string saved_path_;
};

TEST_F(ChromiumDiscovery, TakesChromiumFirstThenChromiumBrowserInPathOrder) {
  // `chromium` in the later entry must beat `chromium-browser` in the earlier one: the first name
  // is searched across all of PATH before the second name is tried.
  place(dir_ / "second/chromium");
  place(dir_ / "first/chromium-browser");
  place(dir_ / "first/chromium");
  use_path(dir_ / "first" + ":" + dir_ / "second");
  EXPECT_EQ(find_chromium_executable(), dir_ / "first/chromium");
  std::filesystem::remove(dir_ / "first/chromium");
  EXPECT_EQ(find_chromium_executable(), dir_ / "second/chromium");
  std::filesystem::remove(dir_ / "second/chromium");
  EXPECT_EQ(find_chromium_executable(), dir_ / "first/chromium-browser");
}

TEST_F(ChromiumDiscovery, PassesOverWhatCannotBeRunAndEntriesThatAreNotAbsolute) {
  // A file without execute permission, a directory named chromium, and a runnable file reachable
  // only through a relative entry.
  place(dir_ / "plain/chromium", 0644);
  std::filesystem::create_directories(dir_ / "folder/chromium");
  place(dir_ / "relative/chromium");
  ::chdir(dir_.path().c_str());
  // The doubled and trailing colons add empty entries, which must be passed over too.
  use_path(dir_ / "plain" + ":" + dir_ / "folder/" + "::relative:");
  EXPECT_EQ(find_chromium_executable(), std::nullopt);

  place(dir_ / "last/chromium");
  use_path(dir_ / "plain" + ":relative:" + dir_ / "last/");
  // The entry's trailing slash must not produce a doubled slash in the returned path.
  EXPECT_EQ(find_chromium_executable(), dir_ / "last/chromium");
  ::chdir("/");
}

TEST_F(ChromiumDiscovery, FindsNothingWithoutPath) {
  ::unsetenv("PATH");
  EXPECT_EQ(find_chromium_executable(), std::nullopt);
}

}  // namespace
}  // namespace orvelle
