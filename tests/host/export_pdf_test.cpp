// PDF export against a stand-in `prince`: a shell script that records its
// arguments and the two files it was given, prints what it is told and exits
// with the code it is told.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "commands/command_handler.hpp"
#include "export_temporary_root.hpp"
#include "processes.hpp"
#include "runner/preset_dialogs.hpp"
#include "test_support.hpp"

namespace orvelle {
namespace {

using testing_support::BridgeProcess;
using testing_support::ends_within_ten_seconds;
using testing_support::exists;
using testing_support::pid_written_to;
using testing_support::pids_written_to;
using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::write_file;

// Every test here shares this single root of temporary export folders and checks that it is left
// empty.
const auto& kTemporaryRoot = testing_support::kExportTemporaryRoot;

bool is_export_folder_name(const std::string& path) { return kTemporaryRoot.holds_export_folder(path); }

bool temporary_root_is_empty() { return kTemporaryRoot.is_empty(); }

// getline drops each line's newline and makes no empty last line from a trailing one. The script
// ends every argument with a newline, so the count of lines equals the count of arguments.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ExportPdf : public testing::Test {
 protected:
  // The script writes each argument on its own line, copies its first argument (the HTML) and its
  // fifth (the CSS) into record, replays the stderr and stdout files, and exits with the code in
  // exit-code. All three are read when the script runs, so behave can change them between exports.
  // The commands inside use absolute paths because PATH is set to the bin directory alone.
  void SetUp() override {
    write_file(dir_ / "bin/prince",
               "#!/bin/sh\n"
               "record=" +
                   dir_.path() +
                   "/record\n"
                   "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > $record/arguments\n"
                   "/bin/cp \"$1\" $record/document.html\n"
                   "/bin/cp \"$5\" $record/print.css\n"
                   "/bin/cat " +
                   dir_.path() +
                   "/stderr >&2\n"
                   "/bin/cat " +
                   dir_.path() +
                   "/stdout\n"
                   "exit $(/bin/cat " +
                   dir_.path() + "/exit-code)\n",
               0755);
    // The record directory must exist before the script redirects its output into it.
    std::filesystem::create_directories(dir_ / "record");
    // By default the script succeeds and prints nothing.
    behave(0, "", "");
    ::setenv("PATH", (dir_ / "bin").c_str(), 1);
  }

  void behave(int exit_code, const std::string& standard_error, const std::string& standard_output) {
    write_file(dir_ / "exit-code", std::to_string(exit_code));
    write_file(dir_ / "stderr", standard_error);
    write_file(dir_ / "stdout", standard_output);
  }

  // The title is spliced into the JSON as it stands, so it must already be escaped for JSON.
  CommandAnswer export_to(const std::string& output, const std::string& title = "T", bool pdf_ua = true,
                          bool pdf_forms = false) {
    const std::string args = R"({"payload": {"html": "<!DOCTYPE html>\n<p>Zażółć</p>", "css": "@page { size: A4 }",)"
                             R"( "documentTitle": ")" +
                             title + R"(", "pdfUa": )" + (pdf_ua ? "true" : "false") + R"(, "pdfForms": )" +
                             (pdf_forms ? "true" : "false") + "}}";
    PresetDialogs dialogs(output);
    CommandAnswer answer = handle_command("export_pdf", args, dialogs, AppContext{});
    // The requests are copied out here because dialogs goes out of scope when this returns.
    requests_ = dialogs.requests();
    return answer;
  }

  std::vector<std::string> arguments() const { return lines_of(read_file(dir_ / "record/arguments")); }

  ScratchDir dir_;
  std::vector<DialogRequest> requests_;
};

// A dialog answered with nullopt cancels the export. It was asked for once, as a save dialog with
// these fields, and no arguments file and no temporary folder show that nothing ran.
TEST_F(ExportPdf, CancelledDialogLooksForNothingAndRunsNothing) {
  PresetDialogs cancel(std::nullopt);
  const CommandAnswer answer = handle_command(
      "export_pdf",
      R"({"payload": {"html": "", "css": "", "documentTitle": "Raport roczny", "pdfUa": true, "pdfForms": false}})",
      cancel, AppContext{});
  EXPECT_EQ(answer.value(), R"({"message":"Eksport PDF anulowany."})");
  ASSERT_EQ(cancel.requests().size(), 1u);
  const DialogRequest& request = cancel.requests()[0];
  EXPECT_EQ(request.kind, DialogRequest::Kind::Save);
  EXPECT_EQ(request.title, "Eksportuj PDF");
  EXPECT_EQ(request.filter_name, "PDF");
  EXPECT_EQ(request.extensions, std::vector<std::string>{"pdf"});
  EXPECT_EQ(request.suggested_name, "document.pdf");
  EXPECT_FALSE(exists(dir_ / "record/arguments"));
  EXPECT_TRUE(temporary_root_is_empty());
}

// There are always six leading arguments: HTML, "-o", output, "--style", CSS and the title. The
// switches add a tail after them. The title's \" escapes arrive as plain quotes, and $HOME and the
// backticks arrive untouched, so no shell expanded them. The output path with a space arrives as a
// single argument.
TEST_F(ExportPdf, PassesOneArgumentVectorPerSwitchCombination) {
  struct Switches {
    bool pdf_ua;
    bool pdf_forms;
    std::vector<std::string> tail;
  };
  const std::vector<Switches> cases = {
      {false, false, {}},
      {true, false, {"--pdf-profile=PDF/UA-1"}},
      {false, true, {"--pdf-forms"}},
      {true, true, {"--pdf-profile=PDF/UA-1", "--pdf-forms"}},
  };
  const std::string title = R"(Raport \"Q1\" $HOME; `x`)";
  for (const auto& switches : cases) {
    const std::string output = dir_ / "out put.pdf";
    const CommandAnswer answer = export_to(output, title, switches.pdf_ua, switches.pdf_forms);
    EXPECT_EQ(answer.value(), R"({"message":"Wyeksportowano PDF do )" + output + R"(."})");

    const auto args = arguments();
    ASSERT_EQ(args.size(), 6 + switches.tail.size());
    // The HTML's parent is the export's temporary folder, and the CSS must lie in that same
    // folder.
    const std::string folder = std::filesystem::path(args[0]).parent_path();
    EXPECT_TRUE(is_export_folder_name(folder)) << folder;
    EXPECT_EQ(args[0], folder + "/document.html");
    EXPECT_EQ(args[1], "-o");
    EXPECT_EQ(args[2], output);
    EXPECT_EQ(args[3], "--style");
    EXPECT_EQ(args[4], folder + "/print.css");
    EXPECT_EQ(args[5], R"(--pdf-title=Raport "Q1" $HOME; `x`)");
    EXPECT_EQ(std::vector<std::string>(args.begin() + 6, args.end()), switches.tail);
    EXPECT_EQ(read_file(dir_ / "record/document.html"), "<!DOCTYPE html>\n<p>Zażółć</p>");
    EXPECT_EQ(read_file(dir_ / "record/print.css"), "@page { size: A4 }");
    // The temporary folder is removed after each export.
    EXPECT_FALSE(exists(folder));
  }
}

// An empty title still passes the option, with nothing after "=", so it keeps position 5.
TEST_F(ExportPdf, EmptyTitleGivesTheBareTitleOption) {
  ASSERT_TRUE(export_to(dir_ / "a.pdf", "").ok());
  EXPECT_EQ(arguments().at(5), "--pdf-title=");
}

// An exit code of 0 means success whatever the script printed. A relative output path is echoed
// back as given.
TEST_F(ExportPdf, SuccessIgnoresWarnings) {
  behave(0, "warning: no fonts\n", "progress");
  EXPECT_EQ(export_to("relative/x.pdf").value(), R"({"message":"Wyeksportowano PDF do relative/x.pdf."})");
  EXPECT_TRUE(temporary_root_is_empty());
}

// Standard output is never part of the error. With empty stderr the text is the prefix alone,
// ending in its space. The second case shows the text around the message cut off. In the third,
// each of the two trailing bytes becomes one replacement sequence in the expected text.
TEST_F(ExportPdf, FailureCarriesTheTrimmedErrorOutput) {
  struct Failure {
    std::string standard_error;
    std::string text;
  };
  const std::vector<Failure> cases = {
      {"", "Prince zakonczyl sie bledem: "},
      {" \n\t error: bad input \r\n\xC2\xA0", "Prince zakonczyl sie bledem: error: bad input"},
      {"b\xC5\x82\xC4\x85"
       "d \xFF\xC5",
       "Prince zakonczyl sie bledem: b\xC5\x82\xC4\x85"
       "d \xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& failure : cases) {
    behave(3, failure.standard_error, "ignored");
    const CommandAnswer answer = export_to(dir_ / "x.pdf");
    EXPECT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), failure.text);
    EXPECT_TRUE(temporary_root_is_empty());
  }
}

// Two megabytes on each stream fill both pipes many times over; reading one
// stream after the other would leave Prince blocked for ever. The answer
// carries the error output whole, however long: a caller that shows less
// decides that for itself.
TEST_F(ExportPdf, ReadsBothLargeStreamsWhole) {
  // The 'e' at each end would reveal a cut at either end of the text.
  const std::string errors = "e" + std::string(2'000'000, 'x') + "e";
  behave(1, errors, std::string(2'000'000, 'o'));
  EXPECT_EQ(export_to(dir_ / "x.pdf").error(), "Prince zakonczyl sie bledem: " + errors);
}

// In the first case only the trailing newline is cut and all 4001 characters remain. In the
// second, the embedded NUL is kept (the string is built with an explicit length of 3) and each of
// the 5000 bytes becomes one U+FFFD.
TEST_F(ExportPdf, LongErrorOutputTravelsWholeAsText) {
  const auto repeated = [](const std::string& character, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += character;
    return text;
  };
  struct Failure {
    std::string standard_error;
    std::string shown;
  };
  const std::vector<Failure> cases = {
      {repeated("ą", 4001) + "\n", repeated("ą", 4001)},
      {std::string("a\0b", 3) + repeated("\xFF", 5000), std::string("a\0b", 3) + repeated("\uFFFD", 5000)},
  };
  for (const auto& failure : cases) {
    behave(3, failure.standard_error, "");
    EXPECT_EQ(export_to(dir_ / "x.pdf").error(), "Prince zakonczyl sie bledem: " + failure.shown);
  }
}

// The test is skipped where prince sits in those two places, because the lookup would find it
// there despite PATH. The single dialog request shows the dialog is asked for before Prince is
// looked for.
TEST_F(ExportPdf, NoPrinceAnywhereFailsAfterTheDialog) {
  if (exists("/usr/local/bin/prince") || exists("/usr/bin/prince")) GTEST_SKIP() << "Prince is installed here";
  ::setenv("PATH", (dir_ / "empty").c_str(), 1);
  const CommandAnswer answer = export_to(dir_ / "x.pdf");
  EXPECT_EQ(answer.error(),
            "Nie znaleziono programu Prince. Aplikacja sprawdza najpierw dolaczony Prince obok pliku EXE lub w "
            "katalogu resources, a potem PATH i domyslne lokalizacje Windows.");
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_TRUE(temporary_root_is_empty());
}

// Mode 0644 takes away the execute bit, so starting the script fails, and the answer carries the
// system's text for that failure.
TEST_F(ExportPdf, PrinceThatCannotStartGivesTheSystemsReason) {
  ::chmod((dir_ / "bin/prince").c_str(), 0644);
  const CommandAnswer answer = export_to(dir_ / "x.pdf");
  EXPECT_FALSE(answer.ok());
  EXPECT_NE(answer.error().find("Permission denied"), std::string::npos) << answer.error();
  EXPECT_TRUE(temporary_root_is_empty());
}

// The file-size limit makes the writes of the temporary files fail, for root too.
TEST_F(ExportPdf, TemporaryFilesThatCannotBeWrittenAreReported) {
  const auto export_with = [&](const std::string& html, const std::string& css) {
    PresetDialogs dialogs(dir_ / "x.pdf");
    const std::string args = R"({"payload": {"html": ")" + html + R"(", "css": ")" + css +
                             R"(", "documentTitle": "", "pdfUa": false, "pdfForms": false}})";
    return handle_command("export_pdf", args, dialogs, AppContext{}).error();
  };
  // The default action for SIGXFSZ ends the process. Ignoring it makes a write past the limit fail
  // instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  // The limit is 20 bytes. The 50-byte HTML fails first. In the second export the 3-byte "<p>"
  // fits, so only the 50-byte CSS fails. The old limit is put back before any expectation runs.
  small.rlim_cur = 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string html_fails = export_with(std::string(50, 'h'), "");
  const std::string css_fails = export_with("<p>", std::string(50, 'c'));
  ::setrlimit(RLIMIT_FSIZE, &previous);

  EXPECT_EQ(html_fails, "Nie udalo sie zapisac tymczasowego HTML.");
  EXPECT_EQ(css_fails, "Nie udalo sie zapisac tymczasowego CSS.");
  // With either write failing, the script never ran.
  EXPECT_FALSE(exists(dir_ / "record/arguments"));
  EXPECT_TRUE(temporary_root_is_empty());
}

// A helper that the renderer left running holds the error stream open; the
// answer does not wait for it, and the helper ends with the renderer.
TEST_F(ExportPdf, AHelperLeftRunningEndsWithTheRendererAndDoesNotHoldTheAnswer) {
  // The sleep runs in the background with the script's stderr, so it holds that stream open after
  // the script exits with code 3. The answer still arrives without waiting for it.
  write_file(dir_ / "bin/prince",
             "#!/bin/sh\n/bin/sleep 300 &\necho $! > " + dir_ / "helper" + "\necho 'zostawiony pomocnik' >&2\nexit 3\n",
             0755);
  EXPECT_EQ(export_to(dir_ / "x.pdf").error(), "Prince zakonczyl sie bledem: zostawiony pomocnik");
  const pid_t helper = pid_written_to(dir_ / "helper");
  ASSERT_GT(helper, 0);
  // The kill is sent whether or not the helper ended, so a helper still running does not outlive
  // the test. The result is checked after that.
  const bool helper_ended = ends_within_ten_seconds(helper);
  ::kill(helper, SIGKILL);
  EXPECT_TRUE(helper_ended);
  EXPECT_TRUE(temporary_root_is_empty());
}

// The user ends a host whose renderer never ends (force quit, kill -9): the
// renderer ends with it, and so does the helper it started; the next start
// of a host removes the directory they left, and leaves another program's
// directory of the same name pattern alone.
TEST_F(ExportPdf, ARendererAndItsHelperEndWithTheirHostAndTheNextStartRemovesWhatTheyLeft) {
  // $$ is the script's own pid, and exec turns the script into sleep under that same pid. The file
  // therefore names the renderer and its helper.
  write_file(dir_ / "bin/prince",
             "#!/bin/sh\n/bin/sleep 300 &\necho $$ $! > " + dir_ / "renderer" + "\nexec /bin/sleep 300\n", 0755);
  BridgeProcess host;
  ASSERT_TRUE(host.started());
  ASSERT_TRUE(host.send(
      R"({"command": "export_pdf", "dialog": ")" + dir_ / "x.pdf" +
      R"(", "args": {"payload": {"html": "<p>", "css": "", "documentTitle": "", "pdfUa": true, "pdfForms": false}}})"));
  // This waits until both pids have been written, which means the renderer has started.
  const auto renderer_and_helper = pids_written_to(dir_ / "renderer", 2);
  ASSERT_EQ(renderer_and_helper.size(), 2u);
  host.kill();
  for (const pid_t pid : renderer_and_helper) {
    const bool ended = ends_within_ten_seconds(pid);
    ::kill(pid, SIGKILL);
    EXPECT_TRUE(ended) << pid;
  }

  // After the kill, the renderer's folder is the only entry left in the root, and its name is that
  // of an export folder.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(kTemporaryRoot.path()), {}), 1);
  const std::string left = std::filesystem::directory_iterator(kTemporaryRoot.path())->path();
  EXPECT_TRUE(is_export_folder_name(left)) << left;
  // Not ours: another program's directory of the same name pattern.
  const std::string foreign = kTemporaryRoot.path() + "/.tmpObcy12";
  write_file(foreign + "/notes.txt", "nie nasze");

  // A fresh host is started and finished. It must remove the folder left behind and keep the other
  // program's folder, which is then removed here.
  BridgeProcess next;
  next.finish();
  EXPECT_FALSE(exists(left));
  EXPECT_TRUE(exists(foreign + "/notes.txt"));
  std::filesystem::remove_all(foreign);
}

}  // namespace
}  // namespace orvelle
