// The recovery copy's three commands on real files in a state directory of
// the test's own. The test process is one window (through the command
// handler); every orvelle-bridge it starts is another, a real process that
// holds its own copy and can be killed as a crash would end it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>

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

std::string project_titled(const std::string& title) {
  return R"({"metadata": {"title": ")" + title +
         R"(", "language": "pl", "author": "", "subject": "", "pdfUa": true,)"
         R"( "pdfForms": false}, "blocks": [{"id": "a", "type": "paragraph", "text": "zd\u0105\u017cy\u0142"}]})";
}

std::string project_args(const std::string& title) { return R"({"project": )" + project_titled(title) + "}"; }

// The project file text that a copy of this project holds.
std::string copy_text(const std::string& title) {
  return project_file_text(*parse_project_file_text(project_titled(title)));
}

// The value that read_recovery_copy answers with for this project, up to its time.
std::string found_after_time(const std::string& title, std::size_t others_left) {
  return R"(,"project":)" + project_json_value(*parse_project_file_text(project_titled(title))) + R"(,"othersLeft":)" +
         std::to_string(others_left) + "}";
}

const std::string kFoundPrefix = R"({"state":"found","savedAt":)";

// Another window: an orvelle-bridge with the test's state home, asked one
// command at a time.
class OtherWindow {
 public:
  explicit OtherWindow(const std::string& state_home, GSpawnChildSetupFunc child_setup = nullptr) {
    g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE));
    g_subprocess_launcher_setenv(launcher, "XDG_STATE_HOME", state_home.c_str(), TRUE);
    if (child_setup) g_subprocess_launcher_set_child_setup(launcher, child_setup, nullptr, nullptr);
    g_autoptr(GError) error = nullptr;
    process_ = g_subprocess_launcher_spawn(launcher, &error, ORVELLE_BRIDGE_PATH, nullptr);
    EXPECT_NE(process_, nullptr) << error->message;
    answers_ = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
  }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  ~OtherWindow() {
    if (process_ != nullptr && !ended_) crash();
    g_clear_object(&answers_);
    g_clear_object(&process_);
  }

  // The bridge's answer line, without the dialogs it never asks for.
  std::string ask(const std::string& command, const std::string& args = "{}") {
    const std::string line = R"({"command": ")" + command + R"(", "args": )" + args + "}\n";
    g_autoptr(GError) error = nullptr;
    EXPECT_TRUE(g_output_stream_write_all(g_subprocess_get_stdin_pipe(process_), line.data(), line.size(), nullptr,
                                          nullptr, &error));
    g_autofree char* answer = g_data_input_stream_read_line_utf8(answers_, nullptr, nullptr, &error);
    if (answer == nullptr) return "no answer";
    const std::string text = answer;
    const std::string no_dialogs = R"(,"dialogs":[]})";
    EXPECT_TRUE(text.ends_with(no_dialogs)) << text;
    return text.substr(0, text.size() - no_dialogs.size()) + "}";
  }

  // Ends the window as a crash or kill -9 would.
  void crash() {
    g_subprocess_send_signal(process_, SIGKILL);
    g_subprocess_wait(process_, nullptr, nullptr);
    ended_ = true;
  }

  // Ends the window as closing it does: the process leaves on its own.
  void close() {
    g_output_stream_close(g_subprocess_get_stdin_pipe(process_), nullptr, nullptr);
    g_subprocess_wait(process_, nullptr, nullptr);
    ended_ = true;
  }

 private:
  GSubprocess* process_ = nullptr;
  GDataInputStream* answers_ = nullptr;
  bool ended_ = false;
};

const std::string kOkNull = R"({"ok":null})";

class RecoveryCopy : public testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_STATE_HOME", state_home_.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }

  // A command in this test's own window.
  CommandAnswer run(std::string_view name, std::string_view args = "{}") {
    PresetDialogs dialogs("/tmp/never-used");
    const CommandAnswer answer = handle_command(name, args, dialogs, AppContext{});
    EXPECT_TRUE(dialogs.requests().empty()) << name;
    return answer;
  }

  std::string folder() const { return state_home_ / "orvelle"; }

  // The copies in the state folder, by name: every file ending in .json
  // but those set aside as damaged.
  std::vector<std::string> copies() const {
    std::vector<std::string> paths;
    if (!std::filesystem::is_directory(folder())) return paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
      const std::string name = entry.path().filename();
      if (name.ends_with(".json") && !name.starts_with("recovery-damaged-")) paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  // The one copy there is.
  std::string the_copy() const {
    const auto all = copies();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? std::string() : all.front();
  }

  std::vector<std::string> set_aside() const {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
      if (entry.path().filename().string().starts_with("recovery-damaged-")) paths.push_back(entry.path());
    }
    return paths;
  }

  // A copy of a project with this title, left by a window that crashed.
  std::string left_by_a_crash(const std::string& title) {
    const auto before = copies();
    OtherWindow window(state_home_.path());
    EXPECT_EQ(window.ask("store_recovery_copy", project_args(title)), kOkNull);
    window.crash();
    for (const auto& path : copies()) {
      if (std::find(before.begin(), before.end(), path) == before.end()) return path;
    }
    ADD_FAILURE() << "no copy of " << title;
    return {};
  }

  ScratchDir state_home_;
};

long long saved_at(const std::string& answer) {
  if (!answer.starts_with(kFoundPrefix)) return -1;
  return std::stoll(answer.substr(kFoundPrefix.size()));
}

// What follows the time in an answer that found a copy.
std::string after_time(const std::string& answer) {
  const auto project = answer.find(R"(,"project":)");
  return project == std::string::npos ? answer : answer.substr(project);
}

TEST_F(RecoveryCopy, IsStoredPrivatelyOfferedOnlyOnceItsWindowHasEndedAndDiscarded) {
  EXPECT_EQ(*run("read_recovery_copy"), "null");
  const auto before = std::chrono::system_clock::now();
  OtherWindow writer(state_home_.path());
  ASSERT_EQ(writer.ask("store_recovery_copy", project_args("Niezapisany")), kOkNull);
  const std::string copy = the_copy();
  EXPECT_EQ(read_file(copy), copy_text("Niezapisany"));
  struct stat info {};
  ASSERT_EQ(::stat(folder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::lstat(copy.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "whatever the umask";

  // The writer still runs: its copy is nobody else's to offer.
  EXPECT_EQ(*run("read_recovery_copy"), "null");
  writer.crash();

  const CommandAnswer found = run("read_recovery_copy");
  ASSERT_TRUE(found) << found.error();
  const long long started = std::chrono::duration_cast<std::chrono::milliseconds>(before.time_since_epoch()).count();
  EXPECT_GE(saved_at(*found), started - 1000) << *found;
  EXPECT_LE(saved_at(*found), started + 60'000);
  EXPECT_EQ(after_time(*found), found_after_time("Niezapisany", 0));
  // Reading leaves the copy where it is: only the user's answer removes it.
  EXPECT_EQ(read_file(copy), copy_text("Niezapisany"));

  EXPECT_EQ(*run("discard_recovery_copy"), "null");
  EXPECT_EQ(copies(), std::vector<std::string>{});
  EXPECT_EQ(*run("discard_recovery_copy"), "null");
  EXPECT_EQ(*run("read_recovery_copy"), "null");
}

TEST_F(RecoveryCopy, TwoRunningWindowsKeepACopyEachAndNeitherTouchesTheOthers) {
  OtherWindow first(state_home_.path());
  ASSERT_EQ(first.ask("store_recovery_copy", project_args("Pierwsze")), kOkNull);
  const std::string first_copy = the_copy();

  OtherWindow second(state_home_.path());
  EXPECT_EQ(second.ask("read_recovery_copy"), kOkNull) << "the first window still runs";
  EXPECT_EQ(second.ask("store_recovery_copy", project_args("Drugie")), kOkNull);
  EXPECT_EQ(copies().size(), 2u);
  EXPECT_EQ(read_file(first_copy), copy_text("Pierwsze"));
  // A save, a load or a new project in the second window discards its copy only.
  EXPECT_EQ(second.ask("discard_recovery_copy"), kOkNull);
  EXPECT_EQ(copies(), std::vector<std::string>{first_copy});
  EXPECT_EQ(read_file(first_copy), copy_text("Pierwsze"));
  EXPECT_EQ(second.ask("read_recovery_copy"), kOkNull);

  first.crash();
  const std::string found = second.ask("read_recovery_copy");
  EXPECT_EQ(after_time(found), found_after_time("Pierwsze", 0) + "}") << found;
}

TEST_F(RecoveryCopy, AfterSeveralWindowsCrashedEachCopyIsOfferedNewestFirstAndToOneWindowOnly) {
  const std::map<std::string, long long> minutes_ago = {{"Najstarszy", 30}, {"Srodkowy", 20}, {"Najnowszy", 10}};
  for (const auto& [title, minutes] : minutes_ago) {
    const std::string copy = left_by_a_crash(title);
    const timespec when[2] = {{std::time(nullptr) - minutes * 60, 0}, {std::time(nullptr) - minutes * 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), when, AT_SYMLINK_NOFOLLOW), 0);
  }

  const CommandAnswer newest = run("read_recovery_copy");
  EXPECT_EQ(after_time(*newest), found_after_time("Najnowszy", 2)) << *newest;
  // A window started meanwhile is offered the next one: the newest is taken.
  OtherWindow meanwhile(state_home_.path());
  EXPECT_EQ(after_time(meanwhile.ask("read_recovery_copy")), found_after_time("Srodkowy", 1) + "}");
  // This window's answer "discard" leads to the one after.
  EXPECT_EQ(*run("discard_recovery_copy"), "null");
  const CommandAnswer oldest = run("read_recovery_copy");
  EXPECT_EQ(after_time(*oldest), found_after_time("Najstarszy", 0)) << *oldest;
  EXPECT_EQ(*run("discard_recovery_copy"), "null");
  EXPECT_EQ(*run("read_recovery_copy"), "null");
  // The window that took a copy keeps it as its own: it writes it and ends with it.
  EXPECT_EQ(meanwhile.ask("store_recovery_copy", project_args("Dopisany")), kOkNull);
  EXPECT_EQ(read_file(the_copy()), copy_text("Dopisany"));
  meanwhile.close();
  EXPECT_EQ(after_time(*run("read_recovery_copy")), found_after_time("Dopisany", 0));
}

TEST_F(RecoveryCopy, AWindowWithACopyOfItsOwnIsOfferedNone) {
  left_by_a_crash("Zostawiony");
  ASSERT_TRUE(run("store_recovery_copy", project_args("Biezacy")));
  EXPECT_EQ(*run("read_recovery_copy"), "null");
  EXPECT_EQ(copies().size(), 2u);
}

TEST_F(RecoveryCopy, WindowsThatEndWithoutACopyLeaveNothingBehind) {
  {
    OtherWindow closed(state_home_.path());
    EXPECT_EQ(closed.ask("store_recovery_copy", project_args("Zapisany")), kOkNull);
    EXPECT_EQ(closed.ask("discard_recovery_copy"), kOkNull);
    closed.close();
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 0);
  {
    OtherWindow killed(state_home_.path());
    EXPECT_EQ(killed.ask("store_recovery_copy", project_args("Zapisany")), kOkNull);
    EXPECT_EQ(killed.ask("discard_recovery_copy"), kOkNull);
    killed.crash();
  }
  // What a killed window leaves is cleared as the next window looks for copies.
  EXPECT_EQ(*run("read_recovery_copy"), "null");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 0);
}

TEST_F(RecoveryCopy, ReplacesTheCopyWholeEachTime) {
  ASSERT_TRUE(run("store_recovery_copy", project_args("Dluzszy tytul projektu")));
  const std::string shorter = R"({"metadata": {"title": "", "language": "pl", "author": "", "subject": "",)"
                              R"( "pdfUa": false, "pdfForms": false}, "blocks": []})";
  ASSERT_TRUE(run("store_recovery_copy", R"({"project": )" + shorter + "}"));
  EXPECT_EQ(read_file(the_copy()), project_file_text(*parse_project_file_text(shorter)));
}

// The copy's name may have been made a link to the user's saved project: the
// link is replaced, and the project stays as it was.
TEST_F(RecoveryCopy, NeverWritesThroughALink) {
  ASSERT_TRUE(run("store_recovery_copy", project_args("Pierwsza kopia")));
  const std::string copy = the_copy();
  const std::string saved = state_home_ / "zapisany.json";
  write_file(saved, "the user's saved project");
  std::filesystem::remove(copy);
  ASSERT_EQ(::symlink(saved.c_str(), copy.c_str()), 0);

  ASSERT_TRUE(run("store_recovery_copy", project_args("Druga kopia")));
  EXPECT_EQ(read_file(saved), "the user's saved project");
  struct stat info {};
  ASSERT_EQ(::lstat(copy.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(read_file(copy), copy_text("Druga kopia"));
}

TEST_F(RecoveryCopy, MakesAFolderOthersCouldReadPrivateAndRefusesOneOfAnotherUser) {
  std::filesystem::create_directories(folder());
  ::chmod(folder().c_str(), 0755);
  ASSERT_TRUE(run("store_recovery_copy", project_args("Prywatny")));
  struct stat info {};
  ASSERT_EQ(::stat(folder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::filesystem::remove_all(folder());

  // Another user's folder: root gives one away, anyone else points at root's.
  if (::geteuid() == 0) {
    std::filesystem::create_directories(folder());
    ASSERT_EQ(::chown(folder().c_str(), 65534, 65534), 0);
  } else {
    ASSERT_EQ(::symlink("/usr", folder().c_str()), 0);
  }
  const std::string refused = "Folder kopii odzyskiwania należy do innego użytkownika: " + folder();
  EXPECT_EQ(run("store_recovery_copy", project_args("Obcy")).error(), refused);
  EXPECT_EQ(run("read_recovery_copy").error(), refused);
  EXPECT_EQ(run("discard_recovery_copy").error(), refused);
  EXPECT_EQ(copies(), std::vector<std::string>{});
}

TEST_F(RecoveryCopy, SetsADamagedCopyAsideAndReportsItOnce) {
  const std::string valid = copy_text("Caly");
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"empty", ""},
      {"torn in the middle", valid.substr(0, valid.size() / 2)},
      {"not UTF-8", "{\"metadata\": \"\xff\"}"},
      {"JSON but no project", R"({"blocks": 3})"},
  };
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    write_file(left_by_a_crash("Uszkodzony"), bytes);
    const CommandAnswer answer = run("read_recovery_copy");
    ASSERT_TRUE(answer) << answer.error();
    const auto aside = set_aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(*answer, R"({"state":"damaged","movedTo":")" + aside[0] + R"("})");
    EXPECT_EQ(read_file(aside[0]), bytes);
    EXPECT_EQ(copies(), std::vector<std::string>{});
    EXPECT_EQ(*run("read_recovery_copy"), "null");
    std::filesystem::remove(aside[0]);
  }
}

// A link in a copy's place was never written by a window: it is set aside
// like any damaged copy, and what it points at is neither read nor touched.
TEST_F(RecoveryCopy, SetsALinkInACopysPlaceAsideWithoutFollowingIt) {
  const std::string copy = left_by_a_crash("Zastapiony");
  const std::string saved = state_home_ / "zapisany.json";
  write_file(saved, project_titled("Zapisany"));
  std::filesystem::remove(copy);
  ASSERT_EQ(::symlink(saved.c_str(), copy.c_str()), 0);

  const CommandAnswer answer = run("read_recovery_copy");
  ASSERT_EQ(set_aside().size(), 1u);
  EXPECT_EQ(*answer, R"({"state":"damaged","movedTo":")" + set_aside()[0] + R"("})");
  EXPECT_EQ(std::filesystem::read_symlink(set_aside()[0]), saved);
  EXPECT_EQ(read_file(saved), project_titled("Zapisany"));
}

// Root reads any file: the reader then runs as nobody, in a state folder
// given to nobody, with the copy still root's.
void read_as_nobody(gpointer) {
  if (::geteuid() != 0) return;
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(125);
}

TEST_F(RecoveryCopy, SaysACopyItMayNotReadCouldNotBeReadAndLeavesItInPlace) {
  const std::string copy = left_by_a_crash("Niedostepny");
  ::chmod(copy.c_str(), 0);
  if (::geteuid() == 0) {
    ::chmod(state_home_.path().c_str(), 0755);
    ASSERT_EQ(::chown(folder().c_str(), 65534, 65534), 0);
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
      if (entry.path() == copy) continue;
      ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
    }
  }

  OtherWindow reader(state_home_.path(), read_as_nobody);
  EXPECT_EQ(reader.ask("read_recovery_copy"), R"({"ok":{"state":"unreadable","path":")" + copy + R"("}})");
  EXPECT_EQ(reader.ask("read_recovery_copy"), kOkNull) << "reported once to each window";
  ::chmod(copy.c_str(), 0600);
  EXPECT_EQ(read_file(copy), copy_text("Niedostepny"));
  EXPECT_EQ(set_aside(), std::vector<std::string>{});
}

// With $XDG_STATE_HOME naming a file there is no state folder, and so no copy
// to offer or discard; only storing one fails.
TEST_F(RecoveryCopy, AStateHomeThatIsAFileHoldsNoCopy) {
  const std::string file = state_home_ / "plik";
  write_file(file, "not a folder");
  ::setenv("XDG_STATE_HOME", file.c_str(), 1);
  EXPECT_EQ(*run("discard_recovery_copy"), "null");
  EXPECT_EQ(*run("read_recovery_copy"), "null");
  EXPECT_EQ(run("store_recovery_copy", project_args("Bez folderu")).error(),
            "Nie udało się użyć folderu: " + file + "/orvelle");
}

TEST_F(RecoveryCopy, RefusesAnArgumentThatIsNoProject) {
  EXPECT_EQ(run("store_recovery_copy").error(),
            "invalid args `project` for command `store_recovery_copy`: command store_recovery_copy missing "
            "required key project");
  EXPECT_EQ(copies(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orvelle
