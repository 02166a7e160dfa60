// The export with the project beside its payload: after Prince succeeded the
// PDF it wrote is checked, and the report travels beside the message. Prince
// is the stand-in that renders with WeasyPrint, or a script that writes no PDF.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <string>

#include "commands/command_handler.hpp"
#include "runner/preset_dialogs.hpp"
#include "test_support.hpp"

namespace orvelle {
namespace {

using testing_support::ScratchDir;
using testing_support::write_file;

// A heading, and a picture that the stand-in tags as no Figure at all.
constexpr const char* kProject =
    R"({"metadata": {"title": "Raport", "language": "pl", "author": "", "subject": "", "pdfUa": true, "pdfForms": false},)"
    R"( "blocks": [{"id": "a", "type": "heading", "level": 1, "text": "Raport"},)"
    R"( {"id": "b", "type": "image", "path": "", "alt": "Wykres", "caption": ""}]})";

// extra_members is spliced in just before the closing braces, so it must be empty or begin with a
// comma.
std::string payload(const std::string& extra_members) {
  return R"({"payload": {"html": "<!doctype html><html lang='pl'><head><title>Raport</title></head>)"
         R"(<body><main><h1>Raport</h1><figure><img src='' alt='Wykres' /></figure></main></body></html>",)"
         R"( "css": "", "documentTitle": "Raport", "pdfUa": true, "pdfForms": false)" +
         extra_members + "}}";
}

class ExportCheck : public testing::Test {
 protected:
  // PATH is restored in TearDown so that the directory a test puts in front of it does not reach
  // later tests.
  void SetUp() override { saved_path_ = std::getenv("PATH"); }
  void TearDown() override { ::setenv("PATH", saved_path_.c_str(), 1); }

  // Putting the directory first makes its prince the one found before any other on PATH.
  void use_prince_in(const std::string& directory) { ::setenv("PATH", (directory + ":" + saved_path_).c_str(), 1); }

  // The save dialog is answered with raport.pdf in the scratch directory, which is the path
  // exported_message names.
  CommandAnswer export_with(const std::string& extra_members) {
    PresetDialogs dialogs(dir_ / "raport.pdf");
    return handle_command("export_pdf", payload(extra_members), dialogs, AppContext{});
  }

  std::string exported_message() const { return "Wyeksportowano PDF do " + (dir_ / "raport.pdf") + "."; }

  ScratchDir dir_;
  std::string saved_path_;
};

// The search is linear over the checks by id. It throws when the id is missing, so the test fails
// with that id in the message instead of reading a member that is not there.
const rapidjson::Value& check_of(const rapidjson::Document& answer, const char* id) {
  for (const auto& check : answer["pdfCheck"]["checks"].GetArray()) {
    if (std::string(check["id"].GetString()) == id) return check;
  }
  throw std::runtime_error(std::string("no check ") + id);
}

// The answer has exactly two members. There are 19 checks, and their summary counts add up to 19,
// so each check is counted once among passed, failed and manual. The figures check points at block
// 2, the image, which is kProject's second block, while the tagged check points at no block.
TEST_F(ExportCheck, ReportTravelsBesideTheMessageWhenThePayloadCarriesTheProject) {
  use_prince_in(ORVELLE_STAND_INS_DIR);
  const CommandAnswer answer = export_with(std::string(R"(, "project": )") + kProject);
  ASSERT_TRUE(answer.ok()) << answer.error();
  rapidjson::Document parsed;
  parsed.Parse(answer.value().c_str());
  ASSERT_TRUE(parsed.IsObject());
  EXPECT_EQ(parsed.MemberCount(), 2u);
  EXPECT_EQ(parsed["message"].GetString(), exported_message());
  EXPECT_EQ(parsed["pdfCheck"]["checks"].Size(), 19u);
  const auto& figures = check_of(parsed, "figures");
  EXPECT_STREQ(figures["result"].GetString(), "failed");
  EXPECT_EQ(figures["block"].GetUint(), 2u);
  EXPECT_STREQ(check_of(parsed, "headings")["result"].GetString(), "passed");
  EXPECT_TRUE(check_of(parsed, "tagged")["block"].IsNull());
  const auto& summary = parsed["pdfCheck"]["summary"];
  EXPECT_EQ(summary["passed"].GetUint() + summary["failed"].GetUint() + summary["manual"].GetUint(), 19u);
}

// With no project in the payload the answer is this exact JSON: no pdfCheck member at all.
TEST_F(ExportCheck, WithoutTheProjectTheAnswerIsTheMessageAlone) {
  use_prince_in(ORVELLE_STAND_INS_DIR);
  EXPECT_EQ(export_with("").value(), R"({"message":")" + exported_message() + R"("})");
}

// The script writes text to its third argument, the output path after "-o". The check then reports
// a single failed file check, while the export itself is still answered as a success, with the
// exact JSON below.
TEST_F(ExportCheck, AFileThatIsNoPdfIsOneFailedCheckAndTheExportStillSucceeds) {
  write_file(dir_ / "bin/prince", "#!/bin/sh\nprintf 'to nie PDF' > \"$3\"\n", 0755);
  use_prince_in(dir_ / "bin");
  const CommandAnswer answer = export_with(std::string(R"(, "project": )") + kProject);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value(),
            R"({"message":")" + exported_message() +
                R"(","pdfCheck":{"checks":[{"id":"file","result":"failed","message":"Nie można sprawdzić )"
                R"(pliku )" +
                (dir_ / "raport.pdf") +
                R"(: to nie jest plik PDF.","block":null,"blocks":[],"mender":"renderer","advice":"Wyeksportuj PDF )"
                R"(jeszcze raz; jeśli błąd wróci, plik psuje program, który go tworzy."}],)"
                R"("summary":{"passed":0,"failed":1,"manual":0}}})");
}

// The project is refused for its missing title, and the empty list of dialog requests shows it was
// refused before the save dialog was ever asked for.
TEST_F(ExportCheck, AProjectThatBreaksTheProjectRulesIsRefusedBeforeAnyDialog) {
  PresetDialogs dialogs(dir_ / "raport.pdf");
  const CommandAnswer answer =
      handle_command("export_pdf", payload(R"(, "project": {"metadata": {}, "blocks": []})"), dialogs, AppContext{});
  EXPECT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "invalid args `payload` for command `export_pdf`: missing field `title`");
  EXPECT_TRUE(dialogs.requests().empty());
}

}  // namespace
}  // namespace orvelle
