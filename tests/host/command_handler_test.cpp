// The bridge's own answers: unknown command names and every "invalid args"
// text, none of which may open a dialog.
#include <gtest/gtest.h>

#include "commands/command_handler.hpp"
#include "runner/preset_dialogs.hpp"

namespace orvelle {
namespace {

// A complete and valid Metadata record. The project cases reuse it so that each one fails only at
// the part it tests.
const std::string kMetadata =
    R"({"title": "", "language": "pl", "author": "", "subject": "", "pdfUa": true, "pdfForms": false})";
const std::string kPayload =
    R"({"html": "<p>", "css": "p {}", "documentTitle": "T", "pdfUa": true, "pdfForms": false})";

// Wraps one block's JSON text in a full `project` argument with valid metadata. For example,
// project_args(R"("b")") yields {"project": {"metadata": …, "blocks": ["b"]}}.
std::string project_args(const std::string& block) {
  return R"({"project": {"metadata": )" + kMetadata + R"(, "blocks": [)" + block + "]}}";
}

// One refused call. `name` labels the generated test, `command` and `args` go to handle_command
// unchanged, and `error` is the exact text the answer must carry.
struct Refusal {
  const char* name;
  std::string command;
  std::string args;
  std::string error;
};

// Test names stay readable in CTest's list.
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

class BridgeRefusal : public testing::TestWithParam<Refusal> {};

// Each case must fail with exactly its text and leave the PresetDialogs with no recorded request.
// That proves the refusal comes before any dialog; the preset path would be the dialog's answer if
// one were ever asked.
TEST_P(BridgeRefusal, AnswersTheErrorTextWithoutADialog) {
  PresetDialogs dialogs("/tmp/never-used");
  const CommandAnswer answer = handle_command(GetParam().command, GetParam().args, dialogs, AppContext{});
  EXPECT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), GetParam().error);
  EXPECT_TRUE(dialogs.requests().empty());
}

// Each argument error starts with the argument's key and the command's name, then the parser's own
// detail follows.
const std::string kExport = "invalid args `payload` for command `export_pdf`: ";
const std::string kSaveHtml = "invalid args `payload` for command `save_html_dialog`: ";
const std::string kSaveProject = "invalid args `project` for command `save_project_dialog`: ";

// Command names match only exactly, so upper case, hyphens and the empty name are unknown. Missing
// fields are named in the record's declared order: html before pdfForms, even when neither is in
// the object. A present member of the wrong kind is reported before any missing field, and the
// first bad member in object order wins. Levels must fit 0..255. A fraction or exponent is a float
// even when whole, and 1e1 prints as `10.0`. Inside a record a repeated member is refused.
INSTANTIATE_TEST_SUITE_P(
    CommandHandler, BridgeRefusal,
    testing::Values(
        Refusal{"UpperCaseName", "EXPORT_PDF", "{}", "command EXPORT_PDF not found"},
        Refusal{"HyphenatedName", "export-pdf", "{}", "command export-pdf not found"},
        Refusal{"EmptyName", "", "{}", "command  not found"},
        Refusal{"MissingKey", "export_pdf", "{}", kExport + "command export_pdf missing required key payload"},
        Refusal{"ArgumentsNotAnObject", "save_html_dialog", "[1]",
                kSaveHtml + "command save_html_dialog missing required key payload"},
        Refusal{"KeyCaseMatters", "save_project_dialog", R"({"Project": {}})",
                kSaveProject + "command save_project_dialog missing required key project"},
        Refusal{"MissingMember", "export_pdf",
                R"({"payload": {"html": "", "css": "", "documentTitle": "", "pdfUa": true}})",
                kExport + "missing field `pdfForms`"},
        Refusal{"MissingMembersInRecordOrder", "export_pdf", R"({"payload": {"pdfForms": true, "pdfUa": true}})",
                kExport + "missing field `html`"},
        Refusal{"NullText", "export_pdf",
                R"({"payload": {"html": "", "css": "", "documentTitle": null, "pdfUa": true, "pdfForms": false}})",
                kExport + "invalid type: null, expected a string"},
        Refusal{"WrongKindBeforeMissing", "export_pdf", R"({"payload": {"pdfUa": "yes"}})",
                kExport + "invalid type: string \"yes\", expected a boolean"},
        Refusal{"FirstWrongMemberInObjectOrder", "export_pdf", R"({"payload": {"pdfForms": 0, "html": 1}})",
                kExport + "invalid type: integer `0`, expected a boolean"},
        Refusal{"NegativeInteger", "save_html_dialog", R"({"payload": {"html": -7}})",
                kSaveHtml + "invalid type: integer `-7`, expected a string"},
        Refusal{"Float", "save_html_dialog", R"({"payload": {"html": 2.5}})",
                kSaveHtml + "invalid type: floating point `2.5`, expected a string"},
        Refusal{"Sequence", "save_html_dialog", R"({"payload": {"html": []}})",
                kSaveHtml + "invalid type: sequence, expected a string"},
        Refusal{"Map", "save_html_dialog", R"({"payload": {"suggestedFileName": {}}})",
                kSaveHtml + "invalid type: map, expected a string"},
        Refusal{"BooleanAsText", "save_html_dialog", R"({"payload": {"html": false}})",
                kSaveHtml + "invalid type: boolean `false`, expected a string"},
        Refusal{"MissingSuggestedName", "save_html_dialog", R"({"payload": {"html": ""}})",
                kSaveHtml + "missing field `suggestedFileName`"},
        Refusal{"NullRecord", "export_pdf", R"({"payload": null})",
                kExport + "invalid type: null, expected struct ExportPayload"},
        Refusal{"TrueRecord", "export_pdf", R"({"payload": true})",
                kExport + "invalid type: boolean `true`, expected struct ExportPayload"},
        Refusal{"NumberRecord", "save_html_dialog", R"({"payload": 12})",
                kSaveHtml + "invalid type: integer `12`, expected struct SaveHtmlPayload"},
        Refusal{"TextRecord", "export_pdf", R"({"payload": "a\"b\n"})",
                kExport + "invalid type: string \"a\\\"b\\n\", expected struct ExportPayload"},
        Refusal{"ArrayRecord", "save_project_dialog", R"({"project": []})",
                kSaveProject + "invalid type: sequence, expected struct Project"},
        Refusal{"DuplicateMember", "export_pdf", R"({"payload": {"html": "", "html": ""}})",
                kExport + "duplicate field `html`"},
        Refusal{"ProjectWithoutBlocks", "save_project_dialog", R"({"project": {"metadata": )" + kMetadata + "}}",
                kSaveProject + "missing field `blocks`"},
        Refusal{"NullMetadata", "save_project_dialog", R"({"project": {"metadata": null, "blocks": []}})",
                kSaveProject + "invalid type: null, expected struct Metadata"},
        Refusal{"BlocksAsMap", "save_project_dialog",
                R"({"project": {"metadata": )" + kMetadata + R"(, "blocks": {}}})",
                kSaveProject + "invalid type: map, expected a sequence"},
        Refusal{"BlockAsText", "save_project_dialog", project_args(R"("b")"),
                kSaveProject + "invalid type: string \"b\", expected struct Block"},
        Refusal{"BlockWithoutId", "save_project_dialog", project_args(R"({"type": "heading"})"),
                kSaveProject + "missing field `id`"},
        Refusal{"LevelAbove255", "save_project_dialog", project_args(R"({"id": "a", "type": "b", "level": 256})"),
                kSaveProject + "invalid value: integer `256`, expected u8"},
        Refusal{"LevelNegative", "save_project_dialog", project_args(R"({"id": "a", "type": "b", "level": -1})"),
                kSaveProject + "invalid value: integer `-1`, expected u8"},
        Refusal{"LevelWithFraction", "save_project_dialog", project_args(R"({"id": "a", "type": "b", "level": 1.0})"),
                kSaveProject + "invalid type: floating point `1.0`, expected u8"},
        Refusal{"LevelWithExponent", "save_project_dialog", project_args(R"({"id": "a", "type": "b", "level": 1e1})"),
                kSaveProject + "invalid type: floating point `10.0`, expected u8"},
        Refusal{"FontSizeAsText", "save_project_dialog",
                project_args(R"({"id": "a", "type": "b", "fontSizePt": "11"})"),
                kSaveProject + "invalid type: string \"11\", expected u8"},
        Refusal{"NumberInItems", "save_project_dialog", project_args(R"({"id": "a", "type": "b", "items": ["a", 2]})"),
                kSaveProject + "invalid type: integer `2`, expected a string"},
        Refusal{"RowAsText", "save_project_dialog", project_args(R"({"id": "a", "type": "b", "rows": ["a"]})"),
                kSaveProject + "invalid type: string \"a\", expected a sequence"},
        Refusal{"NullCaption", "save_project_dialog", project_args(R"({"id": "a", "type": "b", "caption": null})"),
                kSaveProject + "invalid type: null, expected a string"},
        Refusal{"DuplicateLevel", "save_project_dialog",
                project_args(R"({"id": "a", "type": "b", "level": 1, "level": 2})"),
                kSaveProject + "duplicate field `level`"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unknown members are skipped both inside the payload and beside it in the argument object. Nested
// arrays and nulls in them must not disturb reading what follows.
TEST(CommandHandler, IgnoresExtraMembersInsideAndBesideTheArgument) {
  // Built with std::nullopt, every dialog this object is asked for answers as cancelled, so the
  // export stops after its save dialog.
  PresetDialogs cancel(std::nullopt);
  const std::string payload =
      R"({"extra": [1, {"x": null}], "html": "<p>", "css": "", "documentTitle": "", "pdfUa": false, "pdfForms": false, "more": 1})";
  const CommandAnswer answer = handle_command(
      "export_pdf", R"({"before": 1, "payload": )" + payload + R"(, "after": {}})", cancel, AppContext{});
  EXPECT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), R"({"message":"Eksport PDF anulowany."})");
  // Exactly one request is recorded: the export's own save dialog, which shows the arguments
  // passed.
  EXPECT_EQ(cancel.requests().size(), 1u);
}

// Valid JSON that the parser reads only on a second pass: skipped where an
// unknown member holds it, refused where a number member does.
TEST(CommandHandler, ANumberBeyondADoublesRangeIsSkippedOrRefusedByItsMember) {
  // Each call gets fresh cancelling dialogs, so requests never pile up across calls.
  const auto answer = [](const std::string& args) {
    PresetDialogs cancel(std::nullopt);
    return handle_command("save_project_dialog", args, cancel, AppContext{});
  };
  // A valid project whose block carries -1e400 in an unknown member. Only a skipped member may
  // hold such a number without a refusal.
  const std::string valid = R"({"metadata": )" + kMetadata + R"(, "blocks": [{"id": "a", "type": "b", "x": -1e400}]})";
  // The first `project` ({}) would be refused, but the later one counts. The trailing `z` holds
  // another out-of-range number that is skipped, and the cancel message shows the dialog was
  // reached.
  EXPECT_EQ(answer(R"({"project": {}, "project": )" + valid + R"(, "z": [1e400]})").value(),
            R"({"message":"Zapis projektu anulowany."})");
  // The same number in `level` is refused as a float. Only the start and the `.0` end of its
  // printed form are pinned, not its digits; rfind from 0 is a starts-with check.
  const std::string refused = answer(project_args(R"({"id": "a", "type": "b", "level": 1e400})")).error();
  EXPECT_EQ(refused.rfind(kSaveProject + "invalid type: floating point `1", 0), 0u) << refused;
  EXPECT_TRUE(refused.ends_with(".0`, expected u8")) << refused;
}

// As in the page's own objects, the last member of a name counts; a refused
// earlier one must not disturb the reading of the rest of the object.
TEST(CommandHandler, TheLastArgumentOfANameCounts) {
  // A project refused at its first block's integer `id`. The nested rows, the second block and the
  // extra member after the error must still be skipped so that reading goes on to the next
  // argument.
  const std::string refused_deep_inside =
      R"({"metadata": )" + kMetadata +
      R"(, "blocks": [{"id": 1, "rows": [["a"], [{"b": [2]}]]}, {}], "x": {"y": [3]}})";
  const std::string valid = R"({"metadata": )" + kMetadata + R"(, "blocks": [{"id": "a", "type": "b"}]})";
  const auto answer = [](const std::string& args) {
    PresetDialogs cancel(std::nullopt);
    return handle_command("save_project_dialog", args, cancel, AppContext{});
  };
  // Refused first, valid last: the last `project` counts, and the `other` member between them is
  // ignored.
  EXPECT_EQ(answer(R"({"project": )" + refused_deep_inside + R"(, "other": [], "project": )" + valid + "}").value(),
            R"({"message":"Zapis projektu anulowany."})");
  // Valid first, refused last: the refused one counts and its first error is reported.
  EXPECT_EQ(answer(R"({"project": )" + valid + R"(, "project": )" + refused_deep_inside + "}").error(),
            kSaveProject + "invalid type: integer `1`, expected a string");
  // A later null replaces an earlier valid project, so null is what gets refused.
  EXPECT_EQ(answer(R"({"project": )" + valid + R"(, "project": null})").error(),
            kSaveProject + "invalid type: null, expected struct Project");
}

// Both commands take no argument, so any args text is ignored, even one that is not JSON. Each
// opens one dialog, which is cancelled here, and answers the JSON text null.
TEST(CommandHandler, CommandsWithoutArgumentIgnoreWhateverTheyAreGiven) {
  for (const char* name : {"load_project_dialog", "select_image_file"}) {
    // Covers an object, an array, null, invalid JSON, and an object whose `project` has the wrong
    // type.
    for (const char* args : {"{}", "[1, 2]", "null", "not json", R"({"project": 5})"}) {
      PresetDialogs cancel(std::nullopt);
      const CommandAnswer answer = handle_command(name, args, cancel, AppContext{});
      EXPECT_TRUE(answer.ok()) << name << " " << args;
      EXPECT_EQ(answer.value(), "null");
      EXPECT_EQ(cancel.requests().size(), 1u);
    }
  }
}

}  // namespace
}  // namespace orvelle
