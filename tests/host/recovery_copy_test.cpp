// The recovery copy's three commands through the command handler, on real
// files in a state directory of the test's own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "commands/command_handler.hpp"
#include "records/project_file.hpp"
#include "runner/preset_dialogs.hpp"
#include "test_support.hpp"

namespace orvelle {
namespace {

using testing_support::exists;
using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::write_file;

const std::string kProject =
    R"({"metadata": {"title": "Niezapisany", "language": "pl", "author": "", "subject": "", "pdfUa": true,)"
    R"( "pdfForms": false}, "blocks": [{"id": "a", "type": "paragraph", "text": "zd\u0105\u017cy\u0142"}]})";

// Points $XDG_STATE_HOME at a scratch folder for one test.
class RecoveryCopy : public testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_STATE_HOME", state_home_.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }

  CommandAnswer run(std::string_view name, std::string_view args = "{}") {
    PresetDialogs dialogs("/tmp/never-used");
    const CommandAnswer answer = handle_command(name, args, dialogs, AppContext{});
    EXPECT_TRUE(dialogs.requests().empty()) << name;
    return answer;
  }

  std::string copy_path() const { return state_home_ / "orvelle/recovery.json"; }

  // Files in the state directory other than the copy itself.
  std::vector<std::string> set_aside() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(state_home_ / "orvelle")) {
      if (entry.path().filename() != "recovery.json") names.push_back(entry.path().string());
    }
    return names;
  }

  ScratchDir state_home_;
};

TEST_F(RecoveryCopy, IsStoredAsAProjectFileReadBackAndDiscarded) {
  EXPECT_EQ(*run("read_recovery_copy"), "null");

  const auto before = std::chrono::system_clock::now();
  const CommandAnswer stored = run("store_recovery_copy", R"({"project": )" + kProject + "}");
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(*stored, "null");
  const auto project = parse_project_file_text(kProject);
  ASSERT_TRUE(project);
  EXPECT_EQ(read_file(copy_path()), project_file_text(*project));
  struct stat folder {};
  ASSERT_EQ(::stat((state_home_ / "orvelle").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  const CommandAnswer found = run("read_recovery_copy");
  ASSERT_TRUE(found) << found.error();
  const std::string prefix = R"({"state":"found","savedAt":)";
  ASSERT_EQ(found->substr(0, prefix.size()), prefix);
  const auto comma = found->find(',', prefix.size());
  const long long saved_at = std::stoll(found->substr(prefix.size(), comma - prefix.size()));
  const long long started = std::chrono::duration_cast<std::chrono::milliseconds>(before.time_since_epoch()).count();
  EXPECT_GE(saved_at, started - 1000);
  EXPECT_LE(saved_at, started + 60'000);
  EXPECT_EQ(found->substr(comma), R"(,"project":)" + project_json_value(*project) + "}");
  // Reading leaves the copy where it is: only the user's answer removes it.
  EXPECT_TRUE(exists(copy_path()));

  EXPECT_EQ(*run("discard_recovery_copy"), "null");
  EXPECT_FALSE(exists(copy_path()));
  EXPECT_EQ(*run("discard_recovery_copy"), "null");
  EXPECT_EQ(*run("read_recovery_copy"), "null");
}

TEST_F(RecoveryCopy, ReplacesTheCopyWholeEachTime) {
  ASSERT_TRUE(run("store_recovery_copy", R"({"project": )" + kProject + "}"));
  const std::string shorter = R"({"metadata": {"title": "", "language": "pl", "author": "", "subject": "",)"
                              R"( "pdfUa": false, "pdfForms": false}, "blocks": []})";
  ASSERT_TRUE(run("store_recovery_copy", R"({"project": )" + shorter + "}"));
  EXPECT_EQ(read_file(copy_path()), project_file_text(*parse_project_file_text(shorter)));
}

TEST_F(RecoveryCopy, SetsADamagedCopyAsideAndReportsItOnce) {
  const std::string valid = project_file_text(*parse_project_file_text(kProject));
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"empty", ""},
      {"torn in the middle", valid.substr(0, valid.size() / 2)},
      {"not UTF-8", "{\"metadata\": \"\xff\"}"},
      {"JSON but no project", R"({"blocks": 3})"},
  };
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    write_file(copy_path(), bytes);
    const CommandAnswer answer = run("read_recovery_copy");
    ASSERT_TRUE(answer) << answer.error();
    const auto aside = set_aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(*answer, R"({"state":"damaged","movedTo":")" + aside[0] + R"("})");
    EXPECT_EQ(read_file(aside[0]), bytes);
    EXPECT_FALSE(exists(copy_path()));
    EXPECT_EQ(*run("read_recovery_copy"), "null");
    std::filesystem::remove(aside[0]);
  }
}

TEST_F(RecoveryCopy, SaysWhereItCouldNotBeStored) {
  // The state directory's place is taken by a plain file.
  write_file(state_home_ / "orvelle", "not a folder");
  const CommandAnswer answer = run("store_recovery_copy", R"({"project": )" + kProject + "}");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "Nie udało się zapisać pliku: " + copy_path());
}

TEST_F(RecoveryCopy, RefusesAnArgumentThatIsNoProject) {
  EXPECT_EQ(run("store_recovery_copy").error(),
            "invalid args `project` for command `store_recovery_copy`: command store_recovery_copy missing "
            "required key project");
  EXPECT_FALSE(exists(copy_path()));
}

}  // namespace
}  // namespace orvelle
