// orvelle-bridge as tools outside this repository use it: a real process,
// JSON lines in, one JSON line out for each.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <sstream>

#include "test_support.hpp"

namespace orvelle {
namespace {

using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::write_file;

struct BridgeRun {
  int exit_status = -1;
  std::vector<std::string> lines;
};

BridgeRun run_bridge(const std::string& executable, const std::string& input) {
  g_autoptr(GError) error = nullptr;
  const char* argv[] = {executable.c_str(), nullptr};
  g_autoptr(GSubprocess) bridge = g_subprocess_newv(
      argv, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE), &error);
  EXPECT_NE(bridge, nullptr) << error->message;
  g_autofree char* output = nullptr;
  EXPECT_TRUE(g_subprocess_communicate_utf8(bridge, input.c_str(), nullptr, &output, nullptr, &error));
  BridgeRun run;
  run.exit_status = g_subprocess_get_exit_status(bridge);
  std::istringstream lines(output ? output : "");
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

const std::string kOpenJson =
    R"({"kind":"open","title":"Wczytaj projekt JSON","filterName":"JSON","extensions":["json"],"suggestedName":null})";
const std::string kSaveJson =
    R"({"kind":"save","title":"Zapisz projekt JSON","filterName":"JSON","extensions":["json"],"suggestedName":"project.json"})";

TEST(BridgeRunner, AnswersEveryLineInOrder) {
  const BridgeRun run = run_bridge(
      ORVELLE_BRIDGE_PATH,
      "{\"command\": \"export-pdf\"}\n"
      "\n"
      "not json\n"
      "[\"select_image_file\"]\n"
      "{\"command\": 5}\n"
      "{\"args\": {}}\n"
      "{\"command\": \"select_image_file\", \"dialog\": 7}\n"
      "{\"command\": \"export_pdf\", \"args\": {\"payload\": null}, \"dialog\": \"/tmp/x.pdf\"}\n"
      "{\"command\": \"select_image_file\", \"args\": [1], \"dialog\": \"/home/ala/Obrazy/kot \\\"1\\\".png\"}\n"
      "{\"command\": \"load_project_dialog\", \"dialog\": null}\n"
      "{\"command\":\"load_project_dialog\"}\r\n");
  EXPECT_EQ(run.exit_status, 0);
  const std::string not_an_object = R"({"harness":"the line is not a JSON object with a string \"command\""})";
  const std::vector<std::string> expected = {
      R"({"error":"command export-pdf not found","dialogs":[]})",
      R"({"harness":"the line is not one valid JSON text"})",
      not_an_object,
      not_an_object,
      not_an_object,
      R"({"harness":"\"dialog\" must be a string or null"})",
      R"({"error":"invalid args `payload` for command `export_pdf`: invalid type: null, expected struct ExportPayload","dialogs":[]})",
      R"({"ok":"/home/ala/Obrazy/kot \"1\".png","dialogs":[{"kind":"open","title":"Wstaw obraz z dysku","filterName":"Obrazy",)"
      R"("extensions":["png","jpg","jpeg","gif","bmp","svg","webp","tif","tiff"],"suggestedName":null}]})",
      R"({"ok":null,"dialogs":[)" + kOpenJson + "]}",
      R"({"ok":null,"dialogs":[)" + kOpenJson + "]}",
  };
  EXPECT_EQ(run.lines, expected);
}

TEST(BridgeRunner, HandsArgumentsOverUnchangedAndSavesForReal) {
  ScratchDir dir;
  const std::string path = dir / "p.json";
  const std::string project =
      R"({ "metadata" : {"title": "A\u0105\n", "language": "pl", "author": "", "subject": "", "pdfUa": false, "pdfForms": true},)"
      R"( "blocks": [ {"id": "b", "type": "table", "rows": [["1", "2"]], "x": [[[{}]]]} ] })";
  const BridgeRun run =
      run_bridge(ORVELLE_BRIDGE_PATH, R"({"dialog": ")" + path + R"(", "args" : {"project": )" + project +
                                          R"(}, "command": "save_project_dialog"})"
                                          "\n"
                                          R"({"command": "load_project_dialog", "dialog": ")" +
                                          path + "\"}\n");
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0], R"({"ok":{"message":"Projekt zapisano do )" + path + R"(."},"dialogs":[)" + kSaveJson + "]}");
  EXPECT_NE(read_file(path).find("\"title\": \"A\xC4\x85\\n\",\n"), std::string::npos);
  EXPECT_EQ(
      run.lines[1],
      R"({"ok":{"metadata":{"title":"A)"
      "\xC4\x85"
      R"(\n","language":"pl","author":"","subject":"","pdfUa":false,"pdfForms":true},)"
      R"("blocks":[{"id":"b","type":"table","level":0,"text":"","textAlign":"","fontSizePt":0,"items":[],"path":"","alt":"",)"
      R"("caption":"","linkType":"","address":"","noteText":"","columns":[],"rows":[["1","2"]]}]},"dialogs":[)" +
          kOpenJson + "]}");
}

// D is the folder of the running orvelle-bridge and R is D/../share/orvelle,
// so a copy of the runner finds the Prince bundled with that copy.
TEST(BridgeRunner, FindsThePrinceBundledWithItsOwnCopy) {
  ScratchDir dir;
  const std::string copy = dir / "app/bin/orvelle-bridge";
  std::filesystem::create_directories(dir / "app/bin");
  std::filesystem::copy_file(ORVELLE_BRIDGE_PATH, copy);
  ::setenv("PATH", (dir / "empty").c_str(), 1);
  const std::string line =
      R"({"command": "export_pdf", "args": {"payload": {"html": "", "css": "", "documentTitle": "", )"
      R"("pdfUa": true, "pdfForms": false}}, "dialog": "out.pdf"})"
      "\n";
  const std::string exported =
      R"({"ok":{"message":"Wyeksportowano PDF do out.pdf."},"dialogs":[{"kind":"save","title":"Eksportuj PDF",)"
      R"("filterName":"PDF","extensions":["pdf"],"suggestedName":"document.pdf"}]})";
  const std::string failed_with = R"({"error":"Prince zakonczyl sie bledem: )";

  write_file(dir / "app/share/orvelle/lib/prince/bin/prince", "#!/bin/sh\nexit 0\n", 0755);
  EXPECT_EQ(run_bridge(copy, line).lines.at(0), exported);

  write_file(dir / "app/bin/prince", "#!/bin/sh\necho beside the runner >&2\nexit 9\n", 0755);
  EXPECT_EQ(run_bridge(copy, line).lines.at(0).rfind(failed_with + "beside the runner\"", 0), 0u);
}

}  // namespace
}  // namespace orvelle
