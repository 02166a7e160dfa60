// The fuzz dictionary must hold every member name the reader knows, so that
// the fuzzer reaches each member of each record.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_layouts.hpp"

namespace orvelle {
namespace {

// Each line of the file becomes one set entry, so lookups match whole lines only; a file that
// cannot be opened yields an empty set, which the test's ASSERT_FALSE stops on.
std::set<std::string> dictionary_lines() {
  std::ifstream in(ORVELLE_SOURCE_DIR "/fuzz/project.dict");
  std::set<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

template <typename Layout>
void expect_every_name_in(const std::set<std::string>& dictionary, const Layout& layout) {
  // std::apply unpacks the layout's members tuple and collects every member's name.
  const auto names =
      std::apply([](const auto&... member) { return std::vector<std::string_view>{member.name...}; }, layout.members);
  for (const std::string_view name : names) {
    // Dictionary entries are quoted strings holding the name in escaped quotes: the name alt must
    // appear as the line "\"alt\"".
    EXPECT_TRUE(dictionary.contains("\"\\\"" + std::string(name) + "\\\"\"")) << layout.name << "." << name;
  }
}

TEST(RecordLayouts, FuzzDictionaryNamesEveryMember) {
  const std::set<std::string> dictionary = dictionary_lines();
  ASSERT_FALSE(dictionary.empty());
  expect_every_name_in(dictionary, layout_of<Project>());
  expect_every_name_in(dictionary, layout_of<Metadata>());
  expect_every_name_in(dictionary, layout_of<Block>());
  expect_every_name_in(dictionary, layout_of<ExportPayload>());
  expect_every_name_in(dictionary, layout_of<SaveHtmlPayload>());
}

}  // namespace
}  // namespace orvelle
