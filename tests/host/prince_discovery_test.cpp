// The order in which Prince is looked for, and what counts as found.
#include <gtest/gtest.h>

#include <unistd.h>

#include "system/prince_discovery.hpp"
#include "test_support.hpp"

namespace orvelle {
namespace {

using testing_support::ScratchDir;
using testing_support::write_file;

// Each test starts with a PATH that leads nowhere and a context whose folders sit inside the
// scratch folder, so only the files a test places can be found.
class PrinceDiscovery : public testing::Test {
 protected:
  void SetUp() override {
    // A copy in either system folder would be found by every search, so no test could expect a
    // miss; the whole fixture is skipped instead.
    if (testing_support::exists("/usr/local/bin/prince") || testing_support::exists("/usr/bin/prince")) {
      GTEST_SKIP() << "Prince is installed here, so every search ends in a hit";
    }
    ::setenv("PATH", (dir_ / "nowhere").c_str(), 1);
  }

  // The bin and share folders from which the first four candidates in
  // TakesTheFirstCandidateThatExists are built.
  AppContext context() const { return AppContext{dir_ / "app/bin", dir_ / "app/share/orvelle"}; }
  // A one-line shell script with mode 0755, placed in folders the tests never create themselves.
  void place(const std::string& path) { write_file(path, "#!/bin/sh\n", 0755); }

  ScratchDir dir_;
};

TEST_F(PrinceDiscovery, TakesTheFirstCandidateThatExists) {
  const std::string d = dir_ / "app/bin";
  // Highest priority first: the three spots under the bin folder, the share folder's copy, then
  // each PATH entry in its order.
  const std::vector<std::string> in_order = {
      d + "/prince",
      d + "/lib/prince/bin/prince",
      d + "/resources/lib/prince/bin/prince",
      dir_ / "app/share/orvelle/lib/prince/bin/prince",
      dir_ / "first/prince",
      dir_ / "second/prince",
  };
  for (const auto& path : in_order) place(path);
  ::setenv("PATH", (dir_.path() + "/first:" + dir_.path() + "/second").c_str(), 1);

  // Removing each hit uncovers the next, so six lookups check the whole order, and the seventh,
  // with nothing left, must miss.
  for (const auto& expected : in_order) {
    EXPECT_EQ(find_prince_executable(context()), expected);
    std::filesystem::remove(expected);
  }
  EXPECT_EQ(find_prince_executable(context()), std::nullopt);
}

// A default context names no folders, so the copy in app/bin is not a candidate and only the PATH
// entry can win.
TEST_F(PrinceDiscovery, WithoutAKnownExecutableOnlyPathIsSearched) {
  place(dir_ / "app/bin/prince");
  place(dir_ / "tools/prince");
  ::setenv("PATH", (dir_ / "tools").c_str(), 1);
  EXPECT_EQ(find_prince_executable(AppContext{}), dir_ / "tools/prince");
}

TEST_F(PrinceDiscovery, SplitsPathAtColonsWithoutQuotesOrDoubledSlashes) {
  place(dir_ / "a:b/prince");  // a colon inside a name cannot be expressed in PATH
  place(dir_ / "quoted/prince");
  place(dir_ / "slash/prince");
  ::setenv("PATH", ("\"" + dir_.path() + "/quoted\":" + dir_.path() + "/a:b").c_str(), 1);
  // The quotes stay part of the first entry and the second splits into dir/a and b, so neither
  // entry leads to a placed file.
  EXPECT_EQ(find_prince_executable(AppContext{}), std::nullopt);
  ::setenv("PATH", (dir_.path() + "/slash/").c_str(), 1);
  // The trailing slash is not doubled: the entry dir/slash/ gives exactly dir/slash/prince.
  EXPECT_EQ(find_prince_executable(AppContext{}), dir_ / "slash/prince");
}

TEST_F(PrinceDiscovery, EmptyPathEntryMeansTheWorkingDirectory) {
  place(dir_ / "work/prince");
  // EXPECT failures do not end the test, so the restore below still runs after a failed check, and
  // later tests keep their working folder.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_ / "work");
  // An empty PATH, a leading or trailing colon, and two colons in a row each make an empty entry;
  // the hit is the relative name prince, not a full path.
  for (const char* path : {"", ":/nowhere", "/nowhere:", "/nowhere::/nowhere"}) {
    ::setenv("PATH", path, 1);
    EXPECT_EQ(find_prince_executable(AppContext{}), "prince") << '"' << path << '"';
  }
  std::filesystem::current_path(previous);
}

// A directory named prince counts as found, a link to a real file is returned under the link's own
// path, and a link whose target is missing is a miss.
TEST_F(PrinceDiscovery, CountsDirectoriesAndLinkedFilesButNotDanglingLinks) {
  std::filesystem::create_directories(dir_ / "dir/prince");
  place(dir_ / "real-prince");
  std::filesystem::create_directories(dir_ / "linked");
  std::filesystem::create_symlink(dir_ / "real-prince", dir_ / "linked/prince");
  std::filesystem::create_directories(dir_ / "dangling");
  std::filesystem::create_symlink(dir_ / "gone", dir_ / "dangling/prince");

  ::setenv("PATH", (dir_ / "dir").c_str(), 1);
  EXPECT_EQ(find_prince_executable(AppContext{}), dir_ / "dir/prince");
  ::setenv("PATH", (dir_ / "linked").c_str(), 1);
  EXPECT_EQ(find_prince_executable(AppContext{}), dir_ / "linked/prince");
  ::setenv("PATH", (dir_ / "dangling").c_str(), 1);
  EXPECT_EQ(find_prince_executable(AppContext{}), std::nullopt);
}

TEST_F(PrinceDiscovery, PathThatIsNotUtf8IsSkippedAsAWhole) {
  place(dir_ / "tools/prince");
  ::setenv("PATH", (dir_.path() + "/tools:/odd-\xFF").c_str(), 1);
  // The tools entry holds a placed copy, yet the search misses: the byte that is not UTF-8
  // discards the whole PATH, not just its own entry.
  EXPECT_EQ(find_prince_executable(AppContext{}), std::nullopt);
}

}  // namespace
}  // namespace orvelle
