// The project file: the strict reader's accept/reject table and the exact
// layout of the writer.
#include <gtest/gtest.h>

#include <string>

#include "records/project_file.hpp"

namespace orvelle {
namespace {

// All six metadata members, each of the required type; dropping any one is refused, as
// MissingPdfForms shows, so every text built here carries them all.
const std::string kMetadata =
    R"({"title": "T", "language": "pl", "author": "", "subject": "", "pdfUa": true, "pdfForms": false})";

// Wraps block text in a whole project: {"id": "a"} becomes {"metadata": {...}, "blocks": [{"id":
// "a"}]}. The argument is pasted in unchecked, so refused cases can also pass a trailing comma or
// a non-object.
std::string project_with_block(const std::string& block) {
  return R"({"metadata": )" + kMetadata + R"(, "blocks": [)" + block + "]}";
}

// One table row; the name becomes the gtest parameter name, so it may hold only letters, digits
// and underscores.
struct Case {
  const char* name;
  std::string text;
};

// Test names stay readable in CTest's list.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Both suites share the Case rows but expect opposite outcomes from the same reader call.
class AcceptedText : public testing::TestWithParam<Case> {};
class RefusedText : public testing::TestWithParam<Case> {};

// The text goes into the failure message, so a failing row shows which input was misjudged.
TEST_P(AcceptedText, LoadsAsAProject) { EXPECT_TRUE(parse_project_file_text(GetParam().text)) << GetParam().text; }
TEST_P(RefusedText, IsNotAProject) { EXPECT_FALSE(parse_project_file_text(GetParam().text)) << GetParam().text; }

// A project with one heading block, the base onto which the white-space, trailing-data and
// wrapping cases add their bytes.
const std::string kValid = project_with_block(R"({"id": "a", "type": "heading"})");

INSTANTIATE_TEST_SUITE_P(
    ProjectReader, AcceptedText,
    testing::Values(
        Case{"Plain", kValid}, Case{"EmptyBlocks", R"({"metadata": )" + kMetadata + R"(, "blocks": []})"},
        Case{"SurroundingJsonWhiteSpace", " \t\r\n" + kValid + "\n \t\r"},
        Case{
            "MembersInAnotherOrder",
            R"({"blocks":[{"type":"x","id":"y"}],"metadata":{"pdfForms":true,"pdfUa":false,"subject":"","author":"","language":"","title":""}})"},
        Case{
            "UnknownMembersEverywhere",
            R"({"v": [1, {"a": null}], "metadata": {"title": "", "language": "", "author": "", "subject": "", "pdfUa": true, "pdfForms": false, "x": {}}, "blocks": [{"id": "a", "type": "form-field", "fieldType": "select", "label": "L", "name": "n", "required": true, "options": ["a"], "color": 1e300}]})"},
        Case{"LevelAndFontSizeBounds",
             project_with_block(R"({"id": "a", "type": "t", "level": 0, "fontSizePt": 255})")},
        Case{
            "EveryField",
            project_with_block(
                R"({"id": "a", "type": "table", "level": 3, "text": "t", "textAlign": "right", "fontSizePt": 11, "items": ["i"], "path": "p", "alt": "a", "caption": "c", "linkType": "email", "address": "x@y", "noteText": "n", "columns": ["A", "B"], "rows": [["1", "2"], []]})")},
        Case{"Escapes", project_with_block(R"({"id": "\u00e9\ud83d\ude00\u0000\"\\\/\b\f\n\r\t", "type": "\u007f"})")},
        Case{"RawNonAscii", project_with_block("{\"id\": \"Dzia\xC5\x82 \xF0\x9F\x98\x80\", \"type\": \"\x7F\"}")},
        // Valid JSON beyond a double's range, in members that are skipped.
        Case{"UnknownMemberBeyondDoubleRange",
             project_with_block(R"({"id": "a", "type": "b", "x": 1e309, "y": [-1E+400, 0e999, 0.5e301]})")},
        Case{"UnknownMemberOfAMillionDigits",
             project_with_block(R"({"id": "a", "type": "b", "x": -)" + std::string(1'000'000, '7') + "}")},
        Case{"OutOfRangeNumberBesideNumberLikeStrings",
             R"({"e": "1e400\"", "metadata": )" + kMetadata + R"(, "blocks": [], "f": 1e400})"},
        Case{"DeepUnknownValue", project_with_block(R"({"id": "a", "type": "b", "deep": )" + std::string(10000, '[') +
                                                    std::string(10000, ']') + "}")}),
    [](const auto& info) { return std::string(info.param.name); });

// What it refuses: anything beyond strict JSON (byte order mark, comments, trailing commas, form
// feed or no-break space as outer white space), lone surrogates, broken UTF-8, malformed numbers,
// a non-object top level, missing members, null strings, wrong types, level or fontSizePt outside
// 0 to 255 or written with a fraction or exponent, duplicated or miscased member names, and input
// that ends early. A million opening brackets is refused even in an unknown member, though ten
// thousand are accepted there.
INSTANTIATE_TEST_SUITE_P(
    ProjectReader, RefusedText,
    testing::Values(
        Case{"Empty", ""}, Case{"OnlyWhiteSpace", " \n\t"}, Case{"ByteOrderMark", "\xEF\xBB\xBF" + kValid},
        Case{"SecondObject", kValid + "{}"}, Case{"TrailingLetter", kValid + "\nx"},
        Case{"TrailingNul", kValid + std::string(1, '\0')}, Case{"FormFeedAround", "\f" + kValid},
        Case{"NoBreakSpaceAround", kValid + "\xC2\xA0"}, Case{"LineComment", "// c\n" + kValid},
        Case{"BlockComment", project_with_block(R"(/* c */ {"id": "a", "type": "b"})")},
        Case{"TrailingCommaInObject", project_with_block(R"({"id": "a", "type": "b",})")},
        Case{"TrailingCommaInArray", project_with_block(R"({"id": "a", "type": "b"},)")},
        Case{"RawTabInString", project_with_block("{\"id\": \"a\tb\", \"type\": \"b\"}")},
        Case{"RawLineFeedInString", project_with_block("{\"id\": \"a\nb\", \"type\": \"b\"}")},
        Case{"LoneHighSurrogate", project_with_block(R"({"id": "\ud800", "type": "b"})")},
        Case{"HighSurrogateThenLetter", project_with_block(R"({"id": "\ud800\u0041", "type": "b"})")},
        Case{"LoneLowSurrogate", project_with_block(R"({"id": "\udc00", "type": "b"})")},
        Case{"LoneSurrogateInKey", project_with_block(R"({"id": "a", "type": "b", "\udfff": 1})")},
        Case{"InvalidUtf8InString", project_with_block("{\"id\": \"\xC3\x28\", \"type\": \"b\"}")},
        Case{"BadEscape", project_with_block(R"({"id": "\x41", "type": "b"})")},
        Case{"SingleQuotes", project_with_block(R"({'id': 'a', "type": "b"})")},
        Case{"LeadingZero", project_with_block(R"({"id": "a", "type": "b", "x": 01})")},
        Case{"PlusSign", project_with_block(R"({"id": "a", "type": "b", "x": +1})")},
        Case{"BarePoint", project_with_block(R"({"id": "a", "type": "b", "x": 1.})")},
        Case{"LeadingPoint", project_with_block(R"({"id": "a", "type": "b", "x": .5})")},
        Case{"BareExponent", project_with_block(R"({"id": "a", "type": "b", "x": 1e})")},
        Case{"NaN", project_with_block(R"({"id": "a", "type": "b", "x": NaN})")},
        Case{"Infinity", project_with_block(R"({"id": "a", "type": "b", "x": -Infinity})")},
        Case{"HexNumber", project_with_block(R"({"id": "a", "type": "b", "x": 0x10})")},
        Case{"TopLevelArray", "[" + kValid + "]"}, Case{"TopLevelString", R"("project")"},
        Case{
            "MissingPdfForms",
            R"({"metadata": {"title": "", "language": "", "author": "", "subject": "", "pdfUa": true}, "blocks": []})"},
        Case{"MissingBlocks", R"({"metadata": )" + kMetadata + "}"},
        Case{"BlockWithoutId", project_with_block(R"({"type": "heading"})")},
        Case{"BlockWithoutType", project_with_block(R"({"id": "a"})")},
        Case{"NullCaption", project_with_block(R"({"id": "a", "type": "b", "caption": null})")},
        Case{
            "NullTitle",
            R"({"metadata": {"title": null, "language": "", "author": "", "subject": "", "pdfUa": true, "pdfForms": false}, "blocks": []})"},
        Case{
            "NumericBoolean",
            R"({"metadata": {"title": "", "language": "", "author": "", "subject": "", "pdfUa": 1, "pdfForms": false}, "blocks": []})"},
        Case{"LevelWithFraction", project_with_block(R"({"id": "a", "type": "b", "level": 1.0})")},
        Case{"LevelWithExponent", project_with_block(R"({"id": "a", "type": "b", "level": 1e1})")},
        Case{"LevelAbove255", project_with_block(R"({"id": "a", "type": "b", "level": 256})")},
        Case{"LevelNegative", project_with_block(R"({"id": "a", "type": "b", "level": -1})")},
        Case{"LevelHuge", project_with_block(R"({"id": "a", "type": "b", "level": 18446744073709551616})")},
        Case{"LevelBeyondDoubleRange", project_with_block(R"({"id": "a", "type": "b", "level": 1e309})")},
        Case{"FontSizeOfAThousandDigits",
             project_with_block(R"({"id": "a", "type": "b", "fontSizePt": )" + std::string(1000, '1') + "}")},
        Case{"OutOfRangeNumberWithLeadingZero", project_with_block(R"({"id": "a", "type": "b", "x": 01e400})")},
        Case{"OutOfRangeNumberThenGarbage", project_with_block(R"({"id": "a", "type": "b", "x": 1e400x})")},
        Case{"OutOfRangeNumberAsKey", project_with_block(R"({"id": "a", "type": "b", 1e400: 1})")},
        Case{"FontSizeAsString", project_with_block(R"({"id": "a", "type": "b", "fontSizePt": "11"})")},
        Case{"LevelAsBoolean", project_with_block(R"({"id": "a", "type": "b", "level": true})")},
        Case{"NumberInItems", project_with_block(R"({"id": "a", "type": "b", "items": ["a", 2]})")},
        Case{"StringRow", project_with_block(R"({"id": "a", "type": "b", "rows": ["a"]})")},
        Case{"NumberInRow", project_with_block(R"({"id": "a", "type": "b", "rows": [["a", 1]]})")},
        Case{"BlockNotObject", project_with_block(R"("block")")},
        Case{"BlocksNotArray", R"({"metadata": )" + kMetadata + R"(, "blocks": {}})"},
        Case{"DuplicateLevel", project_with_block(R"({"id": "a", "type": "b", "level": 1, "level": 1})")},
        Case{
            "DuplicateTitle",
            R"({"metadata": {"title": "", "title": "", "language": "", "author": "", "subject": "", "pdfUa": true, "pdfForms": false}, "blocks": []})"},
        Case{"DuplicateBlocks", R"({"metadata": )" + kMetadata + R"(, "blocks": [], "blocks": []})"},
        Case{"CaseOfMemberNames", project_with_block(R"({"ID": "a", "type": "b"})")},
        Case{"UnclosedObject", kValid.substr(0, kValid.size() - 1)},
        Case{"MillionOpeningBrackets", std::string(1'000'000, '[')},
        Case{"MillionBracketsInUnknownMember",
             project_with_block(R"({"id": "a", "type": "b", "x": )" + std::string(1'000'000, '[') + "}")}),
    [](const auto& info) { return std::string(info.param.name); });

// Absent members keep their defaults: fontSizePt stays 0 and the three lists stay empty.
TEST(ProjectReader, FillsAbsentBlockMembersWithDefaultsAndDropsUnknownOnes) {
  const auto project = parse_project_file_text(
      project_with_block(R"({"id": "x", "type": "heading", "level": 1, "text": "A", "color": "red"})"));
  ASSERT_TRUE(project);
  ASSERT_EQ(project->blocks.size(), 1u);
  const Block& block = project->blocks[0];
  EXPECT_EQ(block.id, "x");
  EXPECT_EQ(block.level, 1);
  EXPECT_EQ(block.text, "A");
  EXPECT_EQ(block.fontSizePt, 0);
  EXPECT_TRUE(block.items.empty() && block.columns.empty() && block.rows.empty());
  // The unknown color member is not kept anywhere: writing the project back never mentions it.
  EXPECT_EQ(project_file_text(*project).find("color"), std::string::npos);
}

// The parser stops at an out-of-range number and reads the text again; what
// the first reading bound must not stay.
TEST(ProjectReader, AnOutOfRangeNumberAfterTheBlocksLeavesEachBlockOnce) {
  // Both blocks are bound before the reader meets 1e400; a count of 2 rather than 4 shows the
  // second reading starts from an empty block list.
  const auto project =
      parse_project_file_text(R"({"metadata": )" + kMetadata +
                              R"(, "blocks": [{"id": "a", "type": "b"}, {"id": "c", "type": "d"}], "z": 1e400})");
  ASSERT_TRUE(project);
  EXPECT_EQ(project->blocks.size(), 2u);
}

// Only the fields set here differ from a default Block and Metadata; kNewProjectFile spells out
// every other field at its default.
Project new_project() {
  Project project;
  project.metadata.language = "pl";
  project.metadata.pdfUa = true;
  Block heading;
  heading.id = "id-1";
  heading.type = "heading";
  heading.level = 1;
  heading.textAlign = "left";
  Block paragraph;
  paragraph.id = "id-2";
  paragraph.type = "paragraph";
  paragraph.textAlign = "left";
  paragraph.fontSizePt = 11;
  project.blocks = {heading, paragraph};
  return project;
}

// The writer's layout: two-space indent, one space after each colon, every block member written
// even when empty, in this fixed order, and no newline after the final brace.
const char* const kNewProjectFile = R"({
  "metadata": {
    "title": "",
    "language": "pl",
    "author": "",
    "subject": "",
    "pdfUa": true,
    "pdfForms": false
  },
  "blocks": [
    {
      "id": "id-1",
      "type": "heading",
      "level": 1,
      "text": "",
      "textAlign": "left",
      "fontSizePt": 0,
      "items": [],
      "path": "",
      "alt": "",
      "caption": "",
      "linkType": "",
      "address": "",
      "noteText": "",
      "columns": [],
      "rows": []
    },
    {
      "id": "id-2",
      "type": "paragraph",
      "level": 0,
      "text": "",
      "textAlign": "left",
      "fontSizePt": 11,
      "items": [],
      "path": "",
      "alt": "",
      "caption": "",
      "linkType": "",
      "address": "",
      "noteText": "",
      "columns": [],
      "rows": []
    }
  ]
})";

// Forty-six lines means forty-five newlines, since the text ends at the closing brace with nothing
// after it.
TEST(ProjectWriter, WritesTheNewProjectAsTheExactFortySixLines) {
  const std::string text = project_file_text(new_project());
  EXPECT_EQ(text, kNewProjectFile);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 45);
  EXPECT_EQ(text.back(), '}');
}

TEST(ProjectWriter, WritesListEntriesOneALine) {
  Project project = new_project();
  // Only the heading block is kept, so the expected tail follows straight on from its rows.
  project.blocks.resize(1);
  project.blocks[0].columns = {"Kolumna 1", "Kolumna 2"};
  // A row of two empty cells shows that nested arrays are broken one entry a line as well, each
  // level two spaces deeper.
  project.blocks[0].rows = {{"", ""}};
  const std::string expected = R"(
      "columns": [
        "Kolumna 1",
        "Kolumna 2"
      ],
      "rows": [
        [
          "",
          ""
        ]
      ]
    }
  ]
})";
  const std::string text = project_file_text(project);
  // Only the end of the text is compared, from the columns member on, so the members before it
  // need not be repeated.
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
}

TEST(ProjectWriter, EscapesOnlyQuotesBackslashesAndControlCharacters) {
  Project project = new_project();
  // Non-ASCII bytes must be written raw, while the two quotes must be escaped.
  project.metadata.title = "Dzia\xC5\x82 \"\xC4\x84\"";
  project.metadata.author = "a/b\\\b\f\n\r\t\x01\x1f\x7f";
  // Eight bytes at a time are checked: a backslash alone in its eight.
  project.metadata.subject = "C:\\Users\\raport";
  const std::string text = project_file_text(project);
  EXPECT_NE(text.find("\"title\": \"Dzia\xC5\x82 \\\"\xC4\x84\\\"\","), std::string::npos);
  // The last byte sits in an ordinary literal because a raw string cannot spell 0x7F as an escape.
  EXPECT_NE(text.find(R"("author": "a/b\\\b\f\n\r\t\u0001\u001f)"
                      "\x7f\","),
            std::string::npos);
  // Each backslash of the Windows-style path must come out doubled, the one caught in its own
  // eight bytes as well.
  EXPECT_NE(text.find(R"("subject": "C:\\Users\\raport",)"), std::string::npos);
}

// Round trip: an emoji, quotes and a newline in the title, an empty and a space-padded item, and
// rows of one cell and of none must come back unchanged.
TEST(ProjectWriter, SavedTextLoadsBackToTheSameProject) {
  Project project = new_project();
  project.metadata.title = "\xF0\x9F\x98\x80 \"q\"\n";
  project.blocks[1].items = {"", " a "};
  project.blocks[1].rows = {{"1"}, {}};
  const std::string text = project_file_text(project);
  const auto loaded = parse_project_file_text(text);
  ASSERT_TRUE(loaded);
  // Writing the reloaded project must give byte for byte the text it was read from.
  EXPECT_EQ(project_file_text(*loaded), text);
  EXPECT_EQ(loaded->metadata.title, project.metadata.title);
  EXPECT_EQ(loaded->blocks[1].rows, project.blocks[1].rows);
}

// The compact form keeps the writer's member order but drops every space and newline between
// tokens; the space inside "a b" stays because it belongs to the string.
TEST(ProjectWriter, CompactValueHasNoWhiteSpaceBetweenTokens) {
  Project project;
  project.blocks.resize(1);
  project.blocks[0].rows = {{"a b"}};
  // A default Project writes pdfUa and pdfForms as false and every string as empty.
  EXPECT_EQ(project_json_value(project),
            R"({"metadata":{"title":"","language":"","author":"","subject":"","pdfUa":false,"pdfForms":false},)"
            R"("blocks":[{"id":"","type":"","level":0,"text":"","textAlign":"","fontSizePt":0,"items":[],"path":"",)"
            R"("alt":"","caption":"","linkType":"","address":"","noteText":"","columns":[],"rows":[["a b"]]}]})");
}

}  // namespace
}  // namespace orvelle
