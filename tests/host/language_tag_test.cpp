// The PDF check judges language tags by the page's own pattern, built into it
// from src/js/language-tag.js: the cases that the page's test holds its
// module to hold the check too.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "pdf_check/language_tag.hpp"
#include "system/file_access.hpp"

namespace orvelle::pdf_check {
namespace {

TEST(LanguageTag, AgreesWithThePageOnEveryCase) {
  const auto text = read_whole_file(ORVELLE_SOURCE_DIR "/tests/page/fixtures/language-tags.json");
  ASSERT_TRUE(text) << text.error();
  rapidjson::Document cases;
  cases.Parse(text.value().c_str());
  ASSERT_TRUE(cases.IsObject());
  for (const auto& [group, expected] : {std::pair{"wellFormed", true}, std::pair{"malformed", false}}) {
    ASSERT_GT(cases[group].Size(), 0u);
    for (const auto& tag : cases[group].GetArray()) {
      const std::string value(tag.GetString(), tag.GetStringLength());
      EXPECT_EQ(is_well_formed_language_tag(value), expected) << '"' << value << '"';
    }
  }
}

TEST(LanguageTag, AFileSizedTagIsRefusedAtOnce) {
  std::string long_tag = "pl";
  for (int i = 0; i < 1000000; ++i) long_tag += "-abcdefgh";
  EXPECT_FALSE(is_well_formed_language_tag(long_tag));
}

}  // namespace
}  // namespace orvelle::pdf_check
