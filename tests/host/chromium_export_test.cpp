// The export where Prince is not found, against stand-ins for Chromium: one
// that prints (records its command line, environment and files, and writes
// a small PDF in Chromium's shape where it was told to), and the stand-ins
// of tests/stand-ins that fail, crash or hang.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "commands/command_handler.hpp"
#include "export_temporary_root.hpp"
#include "json/json_writer.hpp"
#include "processes.hpp"
#include "runner/preset_dialogs.hpp"
#include "structure_fixtures.hpp"
#include "test_support.hpp"

namespace orvelle {
namespace {

using testing_support::element;
using testing_support::exists;
using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::write_file;

// The export folders live under this root; tests use it to find the folder and to check that
// nothing is left behind.
const auto& kTemporaryRoot = testing_support::kExportTemporaryRoot;

// Polish letters and a list check that the page reaches the renderer byte for byte, and give the
// print a list to repair.
constexpr const char* kHtml = "<!doctype html>\n<html lang=\"pl\"><p>Zażółć</p><ul><li>Jeden</li></ul></html>";
constexpr const char* kCss = "@page { size: A4; margin: 25mm }";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// With the defaults this gives `{"payload": {"html": "...", "css": "...", "documentTitle":
// "Raport", "pdfUa": true, "pdfForms": false}}`. `project_member` is spliced in raw before the
// closing braces, so it must begin with a comma.
std::string export_args(const std::string& html, bool pdf_ua = true, const std::string& project_member = "") {
  std::string args = R"({"payload": {"html": )";
  json::append_quoted(args, html);
  args += R"(, "css": )";
  json::append_quoted(args, kCss);
  args += R"(, "documentTitle": "Raport", "pdfUa": )" + std::string(pdf_ua ? "true" : "false") +
          R"(, "pdfForms": false)" + project_member + "}}";
  return args;
}

class ChromiumExport : public testing::Test {
 protected:
  void SetUp() override {
    if (exists("/usr/local/bin/prince") || exists("/usr/bin/prince")) {
      GTEST_SKIP() << "Prince is installed here, and is used first";
    }
    saved_path_ = std::getenv("PATH");
    ::setenv("PATH", (dir_ / "bin").c_str(), 1);
    std::filesystem::create_directories(dir_ / "record");
    // Chromium's tagged print of a one-item list: Lbl + NonStruct, no LBody.
    write_file(
        dir_ / "printed.pdf",
        testing_support::chromium_shaped_pdf(element(
            "Document", {element("L", {element("LI", {element("Lbl", {testing_support::content(0)}),
                                                      element("NonStruct", {testing_support::content(1)})})})})));
  }
  void TearDown() override {
    // A skipped test never saved PATH or changed it, so it is left alone.
    if (!saved_path_.empty()) ::setenv("PATH", saved_path_.c_str(), 1);
  }

  // A Chromium that prints: it keeps what it was given and copies the
  // prepared PDF to where --print-to-pdf says, with a line of chatter on its
  // error output, as the real one has.
  void use_printing_stand_in() {
    // The script takes the output path from `--print-to-pdf=`. It copies the page and stylesheet
    // out of that path's folder before the export removes it, then records its environment.
    write_file(dir_ / "bin/chromium",
               "#!/bin/sh\n"
               "record='" +
                   dir_ / "record" +
                   "'\n"
                   "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"$record/arguments\"\n"
                   "for argument in \"$@\"; do case $argument in --print-to-pdf=*) out=${argument#--print-to-pdf=};; "
                   "esac; done\n"
                   "folder=$(/usr/bin/dirname \"$out\")\n"
                   "/bin/cp \"$folder/document.html\" \"$record/document.html\"\n"
                   "/bin/cp \"$folder/css/print.css\" \"$record/print.css\"\n"
                   "/usr/bin/env > \"$record/environment\"\n"
                   "echo 'ERROR:dbus/bus.cc(405)] Failed to connect to the bus' >&2\n"
                   "/bin/cp '" +
                   dir_ / "printed.pdf" + "' \"$out\"\n",
               0755);
  }

  void use_stand_in(const std::string& name) {
    std::filesystem::create_directories(dir_ / "bin");
    std::filesystem::create_symlink(std::string(ORVELLE_STAND_INS_DIR) + "/" + name, dir_ / "bin/chromium");
  }

  CommandAnswer export_to(const std::string& output, const std::string& args = export_args(kHtml),
                          std::chrono::seconds time_limit = kBuiltInRendererTimeLimit) {
    // Every dialog is answered with `output`; the number of dialogs asked is kept for the test to
    // check.
    PresetDialogs dialogs(output);
    AppContext context;
    context.built_in_renderer_time_limit = time_limit;
    CommandAnswer answer = handle_command("export_pdf", args, dialogs, context);
    dialogs_shown_ = dialogs.requests().size();
    return answer;
  }

  ScratchDir dir_;
  std::string saved_path_;
  std::size_t dialogs_shown_ = 0;
};

TEST_F(ChromiumExport, PrintsTheDocumentWithItsStylesheetHeadlessAndOfflineOnAThrowAwayProfile) {
  use_printing_stand_in();
  const std::string output = dir_ / "raport końcowy.pdf";
  const CommandAnswer answer = export_to(output);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value(), R"({"message":"Wyeksportowano PDF do )" + output + R"(.","renderer":"chromium"})");

  const auto arguments = lines_of(read_file(dir_ / "record/arguments"));
  ASSERT_FALSE(arguments.empty());
  const auto profile = std::find_if(arguments.begin(), arguments.end(), [](const std::string& argument) {
    return argument.starts_with("--user-data-dir=");
  });
  ASSERT_NE(profile, arguments.end());
  ASSERT_TRUE(profile->ends_with("/profile")) << *profile;
  // The value is stripped of its 16-character `--user-data-dir=` prefix and its 8-character
  // `/profile` suffix; for `--user-data-dir=/t/x/profile` this leaves `/t/x`.
  const std::string folder = profile->substr(16, profile->size() - 16 - 8);
  EXPECT_TRUE(kTemporaryRoot.holds_export_folder(folder)) << folder;
  // The folder's space and Polish letter, percent-encoded.
  std::string encoded = folder;
  // Each replace acts on the first remaining occurrence, so the folder path must hold two spaces.
  // `ż` is two bytes in UTF-8, hence the length 2.
  encoded.replace(encoded.find(' '), 1, "%20");
  encoded.replace(encoded.find(' '), 1, "%20");
  encoded.replace(encoded.find("ż"), 2, "%C5%BC");
  // The page's file URL must be the last argument.
  EXPECT_EQ(arguments.back(), "file://" + encoded + "/document.html");
  const auto has = [&](const std::string& argument) {
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
  };
  for (const std::string& argument :
       {std::string("--headless"), "--user-data-dir=" + folder + "/profile", std::string("--no-first-run"),
        std::string("--disable-background-networking"), std::string("--host-resolver-rules=MAP * ~NOTFOUND"),
        std::string("--proxy-server=http://no-network.invalid:1"), std::string("--proxy-bypass-list=<-loopback>"),
        std::string("--no-pdf-header-footer"), "--print-to-pdf=" + folder + "/document.pdf"}) {
    EXPECT_TRUE(has(argument)) << argument;
  }
  // `--no-sandbox` must appear exactly when the tests run as the superuser.
  EXPECT_EQ(has("--no-sandbox"), ::geteuid() == 0);
  EXPECT_EQ(read_file(dir_ / "record/document.html"), kHtml);
  EXPECT_EQ(read_file(dir_ / "record/print.css"), kCss);
  const auto environment = lines_of(read_file(dir_ / "record/environment"));
  for (const std::string& variable :
       {"TMPDIR=" + folder + "/tmp", "BREAKPAD_DUMP_LOCATION=" + folder + "/crash-reports"}) {
    EXPECT_NE(std::find(environment.begin(), environment.end(), variable), environment.end()) << variable;
  }
  // After a successful export its folder must already be gone.
  EXPECT_TRUE(kTemporaryRoot.is_empty());

  // The file at the chosen path is the print, repaired.
  EXPECT_EQ(testing_support::structure_outline(read_file(output)),
            "Document\n  L\n    LI\n      Lbl #0\n      LBody #1\n");
}

TEST_F(ChromiumExport, WithItsProjectTheAnswerCarriesTheCheckBesideTheRenderer) {
  use_printing_stand_in();
  const std::string project =
      R"(, "project": {"metadata": {"title": "Raport", "language": "pl", "author": "", "subject": "", "pdfUa": true,)"
      R"( "pdfForms": false}, "blocks": []})";
  const CommandAnswer answer = export_to(dir_ / "raport.pdf", export_args(kHtml, true, project));
  ASSERT_TRUE(answer.ok()) << answer.error();
  const std::string start = R"({"message":"Wyeksportowano PDF do )" + dir_ / "raport.pdf" +
                            R"(.","renderer":"chromium","pdfCheck":{"checks":[{"id":"tagged","result":"passed")";
  // Only the start is compared; the rest of the check's report is not fixed here.
  EXPECT_EQ(answer.value().substr(0, start.size()), start);
}

TEST_F(ChromiumExport, WithNeitherRendererTheAnswerIsPrincesNotFoundText) {
  // Neither candidate can be run: a file without execute permission and a directory.
  write_file(dir_ / "bin/chromium", "#!/bin/sh\n", 0644);  // not a program
  std::filesystem::create_directories(dir_ / "bin/chromium-browser");
  const CommandAnswer answer = export_to(dir_ / "x.pdf");
  EXPECT_EQ(answer.error(),
            "Nie znaleziono programu Prince. Aplikacja sprawdza najpierw dolaczony Prince obok pliku EXE lub w "
            "katalogu resources, a potem PATH i domyslne lokalizacje Windows.");
  // The save dialog is still shown once, and no file is created at the chosen path.
  EXPECT_EQ(dialogs_shown_, 1u);
  EXPECT_TRUE(kTemporaryRoot.is_empty());
  EXPECT_FALSE(exists(dir_ / "x.pdf"));
}

// Every failure: one Polish sentence of ours with Chromium's own words after
// it, no temporary folder left, and the file at the chosen path untouched.
TEST_F(ChromiumExport, AFailedPrintIsOneSentenceWithChromiumsOwnWords) {
  struct Failure {
    const char* stand_in;  // of tests/stand-ins, or a script of its own
    std::string script;
    std::string error;
  };
  const std::vector<Failure> cases = {
      {"chromium-fails", "",
       "Chromium zakończył się błędem: [1217/151218.265409:ERROR:headless/app/headless_shell.cc(92)] Page.printToPDF "
       "failed\nBłąd drukowania: strona nie wczytana"},
      {"chromium-crashes", "", "Chromium uległ awarii: Received signal 11 SEGV_MAPERR 000000000000"},
      {nullptr, "#!/bin/sh\necho ' Zapisano 0 bajtów ' >&2\n", "Chromium nie zapisał pliku PDF: Zapisano 0 bajtów"},
      {nullptr,
       "#!/bin/sh\nfor a in \"$@\"; do case $a in --print-to-pdf=*) printf 'to nie PDF' > \"${a#--print-to-pdf=}\";; "
       "esac; done\n",
       "Nie udało się uzupełnić PDF z Chromium: plik PDF jest uszkodzony."},
  };
  const std::string output = dir_ / "raport.pdf";
  for (const auto& failure : cases) {
    // `bin` is cleared on each pass, so the symlink or script of the previous case cannot block
    // the next one.
    std::filesystem::remove_all(dir_ / "bin");
    if (failure.stand_in) {
      use_stand_in(failure.stand_in);
    } else {
      write_file(dir_ / "bin/chromium", failure.script, 0755);
    }
    // The old file is rewritten before each case, so a failed export must leave exactly this
    // content.
    write_file(output, "poprzedni PDF");
    const CommandAnswer answer = export_to(output);
    ASSERT_FALSE(answer.ok()) << answer.value();
    EXPECT_EQ(answer.error(), failure.error);
    EXPECT_TRUE(kTemporaryRoot.is_empty());
    EXPECT_EQ(read_file(output), "poprzedni PDF");
  }
}

TEST_F(ChromiumExport, AChromiumThatHangsIsStoppedAtTheLimitWithItsHelper) {
  use_stand_in("chromium-hangs");
  ::setenv("ORVELLE_STAND_IN_PIDS", (dir_ / "pids").c_str(), 1);
  write_file(dir_ / "raport.pdf", "poprzedni PDF");
  const CommandAnswer answer = export_to(dir_ / "raport.pdf", export_args(kHtml), std::chrono::seconds(1));
  ::unsetenv("ORVELLE_STAND_IN_PIDS");
  EXPECT_EQ(answer.error(),
            "Chromium nie skończył pracy w ciągu 1 s i został zatrzymany: DevTools listening on "
            "ws://127.0.0.1:0/devtools/browser");
  const auto pids = testing_support::pids_written_to(dir_ / "pids", 2);
  ASSERT_EQ(pids.size(), 2u);
  // The SIGKILL comes after the check, so no stray process outlives the test even when it fails.
  for (const pid_t pid : pids) {
    const bool ended = testing_support::ends_within_ten_seconds(pid);
    ::kill(pid, SIGKILL);
    EXPECT_TRUE(ended) << pid;
  }
  EXPECT_TRUE(kTemporaryRoot.is_empty());
  EXPECT_EQ(read_file(dir_ / "raport.pdf"), "poprzedni PDF");
}

TEST_F(ChromiumExport, APdfThatCannotBeSavedThereLeavesNothingBehind) {
  use_printing_stand_in();
  std::filesystem::create_directories(dir_ / "folder.pdf");
  // One path has a missing parent folder and the other names an existing directory; neither can
  // take the file.
  for (const std::string& output : {dir_ / "missing/raport.pdf", dir_ / "folder.pdf"}) {
    EXPECT_EQ(export_to(output).error(), "Nie udało się zapisać PDF do " + output + ".");
    EXPECT_TRUE(kTemporaryRoot.is_empty());
  }
  // The missing parent must not be created along the way.
  EXPECT_FALSE(exists(dir_ / "missing"));
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder.pdf"));
}

// A real full file system: a small tmpfs, filled. Mounting one needs root.
class FullDisk {
 public:
  explicit FullDisk(const std::string& path) : path_(path) {
    std::filesystem::create_directories(path);
    // Mounting fails without root; `mounted_` then stays false and the test is skipped.
    mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~FullDisk() {
    // A lazy unmount detaches the file system even if something still holds it open.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

  void fill() {
    std::ofstream filler(path_ + "/wypełnienie", std::ios::binary);
    const std::string block(4096, 'x');
    // Writes blocks until the stream fails, which on this small tmpfs means the disk is full.
    while (filler.write(block.data(), block.size())) {
    }
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

TEST_F(ChromiumExport, AFullDiskIsNamedAndTheOldFileStaysWhole) {
  FullDisk disk(dir_ / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  use_printing_stand_in();
  const std::string output = dir_ / "disk/raport.pdf";
  write_file(output, "poprzedni PDF");
  disk.fill();
  EXPECT_EQ(export_to(output).error(), "Nie udało się zapisać PDF do " + output + ": brak miejsca na dysku.");
  EXPECT_EQ(read_file(output), "poprzedni PDF");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "disk")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // Only the old file and the filler remain, so the sibling written for the replacement was
  // removed after the failure.
  EXPECT_EQ(names, (std::vector<std::string>{"raport.pdf", "wypełnienie"}));
  EXPECT_TRUE(kTemporaryRoot.is_empty());
}

}  // namespace
}  // namespace orvelle
