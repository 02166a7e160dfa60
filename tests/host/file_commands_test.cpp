// The four file commands with scripted dialogs, on real files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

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

const std::string kProjectArgs =
    R"({"project": {"metadata": {"title": "Dzia\u0142", "language": "pl", "author": "", "subject": "", "pdfUa": true,)"
    R"( "pdfForms": false}, "blocks": [{"id": "a", "type": "paragraph", "text": "x\ny", "color": "red"}]}})";

// Runs one command against scripted dialogs that answer each request with choice, std::nullopt
// meaning the user cancelled. The dialogs live only in this call, so they are copied into record
// after the command when the caller wants to see the requests.
CommandAnswer run(std::string_view name, std::string_view args, std::optional<std::string> choice,
                  PresetDialogs* record = nullptr) {
  PresetDialogs dialogs(std::move(choice));
  CommandAnswer answer = handle_command(name, args, dialogs, AppContext{});
  if (record) *record = dialogs;
  return answer;
}

// The answer of the save commands; text goes in unescaped, so it must hold no quote or backslash.
std::string message(const std::string& text) { return R"({"message":")" + text + R"("})"; }

std::string save_html_args(const std::string& html) {
  return R"({"payload": {"html": ")" + html + R"(", "suggestedFileName": "my page.htm"}})";
}

TEST(FileCommands, AskForTheirDialogs) {
  struct Expected {
    const char* command;
    std::string args;
    DialogRequest request;
  };
  const std::vector<Expected> cases = {
      {"save_project_dialog",
       kProjectArgs,
       {DialogRequest::Kind::Save, "Zapisz projekt JSON", "JSON", {"json"}, "project.json"}},
      {"load_project_dialog",
       "{}",
       {DialogRequest::Kind::Open, "Wczytaj projekt JSON", "JSON", {"json"}, std::nullopt}},
      {"save_html_dialog",
       save_html_args("<p>"),
       {DialogRequest::Kind::Save, "Zapisz wygenerowany HTML", "HTML", {"html"}, "my page.htm"}},
      {"select_image_file",
       "{}",
       {DialogRequest::Kind::Open,
        "Wstaw obraz z dysku",
        "Obrazy",
        {"png", "jpg", "jpeg", "gif", "bmp", "svg", "webp", "tif", "tiff"},
        std::nullopt}},
  };
  for (const auto& expected : cases) {
    PresetDialogs dialogs(std::nullopt);
    EXPECT_TRUE(run(expected.command, expected.args, std::nullopt, &dialogs).ok()) << expected.command;
    ASSERT_EQ(dialogs.requests().size(), 1u) << expected.command;
    const DialogRequest& request = dialogs.requests()[0];
    EXPECT_EQ(request.kind, expected.request.kind) << expected.command;
    EXPECT_EQ(request.title, expected.request.title);
    EXPECT_EQ(request.filter_name, expected.request.filter_name);
    EXPECT_EQ(request.extensions, expected.request.extensions);
    EXPECT_EQ(request.suggested_name, expected.request.suggested_name);
  }
}

TEST(FileCommands, CancellingIsNeverAFailure) {
  // Cancelled saves answer with a message, cancelled picks with JSON null, and every one of them
  // succeeds.
  EXPECT_EQ(run("save_project_dialog", kProjectArgs, std::nullopt).value(), message("Zapis projektu anulowany."));
  EXPECT_EQ(run("save_html_dialog", save_html_args(""), std::nullopt).value(), message("Zapis HTML anulowany."));
  for (const char* name : {"load_project_dialog", "select_image_file"}) {
    const CommandAnswer answer = run(name, "{}", std::nullopt);
    EXPECT_TRUE(answer.ok());
    EXPECT_EQ(answer.value(), "null");
  }
}

TEST(FileCommands, SavedProjectLoadsBackWithEveryMemberAndWithoutUnknownOnes) {
  ScratchDir dir;
  const std::string path = dir / "p.json";
  const CommandAnswer saved = run("save_project_dialog", kProjectArgs, path);
  EXPECT_EQ(saved.value(), message("Projekt zapisano do " + path + "."));
  const std::string text = read_file(path);
  // rfind at position 0 tests for a prefix: the file starts with the metadata, indented by two
  // spaces and without the "project" wrapper, and ł is written as its two UTF-8 bytes.
  EXPECT_EQ(text.rfind("{\n  \"metadata\": {\n    \"title\": \"Dzia\xC5\x82\",", 0), 0u);
  EXPECT_NE(text.find(R"("text": "x\ny",)"), std::string::npos);
  EXPECT_EQ(text.find("color"), std::string::npos);

  const CommandAnswer loaded = run("load_project_dialog", "{}", path);
  ASSERT_TRUE(loaded.ok());
  // Loading answers exactly what parsing the saved text and serialising it again gives.
  EXPECT_EQ(loaded.value(), project_json_value(*parse_project_file_text(text)));
  // Members the arguments never had come back with their defaults: size zero, no items, an empty
  // path.
  EXPECT_NE(loaded.value().find(R"("fontSizePt":0,"items":[],"path":"")"), std::string::npos);
}

TEST(FileCommands, SavingReplacesTheWholeFileThroughLinksAndKeepsItsMode) {
  ScratchDir dir;
  const std::string target = dir / "real/page.html";
  // The old file is far longer than the new content, so a save that only overwrote from the start
  // would leave its tail behind.
  write_file(target, std::string(10000, 'o'), 0640);
  const std::string link = dir / "link.html";
  ASSERT_EQ(::symlink("real/page.html", link.c_str()), 0);

  EXPECT_EQ(run("save_html_dialog", save_html_args("<p>new</p>"), link).value(),
            message("Zapisano HTML do " + link + "."));
  EXPECT_EQ(read_file(target), "<p>new</p>");
  struct stat info {};
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  // lstat looks at the link itself: it is still a link, so the save went through it to the target
  // instead of putting a plain file in its place.
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(std::filesystem::directory_iterator(dir / "real")->path(), target);  // no temporary file left
}

// A write that fails half-way (here: the file-size limit, which binds root
// too) must leave the file that was there before untouched.
TEST(FileCommands, FailedSaveKeepsTheOldFile) {
  ScratchDir dir;
  const std::string path = dir / "project.json";
  write_file(path, "old content");
  // With SIGXFSZ ignored, passing the size limit makes the write fail with an error instead of
  // ending the test program.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  // Only the soft limit drops, to 100 bytes: the saved project and the 200-byte page are both
  // larger, so each write starts and then fails.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const CommandAnswer project = run("save_project_dialog", kProjectArgs, path);
  const CommandAnswer html = run("save_html_dialog", save_html_args(std::string(200, 'x')), path);
  ::setrlimit(RLIMIT_FSIZE, &previous);

  EXPECT_EQ(project.error(), "Nie udało się zapisać pliku: " + path);
  EXPECT_EQ(html.error(), "Nie udalo sie zapisac HTML do " + path);
  EXPECT_FALSE(project.ok() || html.ok());
  EXPECT_EQ(read_file(path), "old content");
  // One entry in the folder: the failed saves left no temporary file beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The temporary file's name does not grow with the target's: a name of the
// longest kind saves again and again.
TEST(FileCommands, LongestNamesSaveAgainAndAgain) {
  ScratchDir dir;
  // 250 letters and ".json" make 255 bytes, the name length limit of common Linux file systems, so
  // a temporary name made by lengthening this one could not be created.
  const std::string path = dir / (std::string(250, 'n') + ".json");
  for (int save = 0; save < 3; ++save) {
    EXPECT_EQ(run("save_project_dialog", kProjectArgs, path).value(), message("Projekt zapisano do " + path + "."));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileCommands, WritesThatCannotStartNameThePath) {
  ScratchDir dir;
  const std::string missing_folder = dir / "missing/p.json";
  EXPECT_EQ(run("save_project_dialog", kProjectArgs, missing_folder).error(),
            "Nie udało się zapisać pliku: " + missing_folder);
  EXPECT_EQ(run("save_html_dialog", save_html_args(""), dir.path()).error(),
            "Nie udalo sie zapisac HTML do " + dir.path());
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

TEST(FileCommands, LoadTellsUnreadableFilesFromInvalidProjects) {
  ScratchDir dir;
  const std::string valid_metadata =
      R"({"metadata": {"title": "", "language": "", "author": "", "subject": "", "pdfUa": true, "pdfForms": false})";
  // Byte 0xB1 is not valid UTF-8, so this file counts as unreadable, not as a bad project.
  write_file(dir / "latin2.json", valid_metadata + ", \"blocks\": [{\"id\": \"\xB1\", \"type\": \"x\"}]}");
  // A byte order mark, a second value after the object and a missing blocks member are structure
  // faults, while a final line feed is allowed.
  write_file(dir / "bom.json", "\xEF\xBB\xBF" + valid_metadata + ", \"blocks\": []}");
  write_file(dir / "trailing.json", valid_metadata + ", \"blocks\": []}\n{}");
  write_file(dir / "no-blocks.json", valid_metadata + "}");
  write_file(dir / "final-line-feed.json", valid_metadata + ", \"blocks\": []}\n");

  const std::string unreadable = "Nie udało się odczytać pliku: ";
  // A file that is not UTF-8, a missing file and the path made with an empty name all fail as
  // unreadable, naming that path.
  for (const std::string name : {"latin2.json", "missing.json", ""}) {
    EXPECT_EQ(run("load_project_dialog", "{}", dir / name).error(), unreadable + (dir / name)) << name;
  }
  for (const char* name : {"bom.json", "trailing.json", "no-blocks.json"}) {
    EXPECT_EQ(run("load_project_dialog", "{}", dir / name).error(), "Niepoprawna struktura projektu JSON.") << name;
  }
  EXPECT_TRUE(run("load_project_dialog", "{}", dir / "final-line-feed.json").ok());
}

TEST(FileCommands, PathsThatAreNotUtf8ReachThePageWithReplacementCharacters) {
  ScratchDir dir;
  const std::string path = dir / "obraz-\xFF.png";
  // Byte 0xFF in the name is not UTF-8; the answer, a JSON string, shows it as U+FFFD, the bytes
  // EF BF BD.
  EXPECT_EQ(run("select_image_file", "{}", path).value(), "\"" + dir.path() + "/obraz-\xEF\xBF\xBD.png\"");
  EXPECT_EQ(run("save_html_dialog", save_html_args("<p>"), path).value(),
            message("Zapisano HTML do " + dir.path() + "/obraz-\xEF\xBF\xBD.png."));
  EXPECT_EQ(read_file(path), "<p>");  // written under its real, byte-exact name
}

}  // namespace
}  // namespace orvelle
