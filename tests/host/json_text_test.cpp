// The JSON writer's string escaping and the UTF-8 checks, byte by byte. Both
// look at eight bytes at a time, so every case is also tried at each offset
// of a longer text: a fault in the fast path shows only there.
#include <gtest/gtest.h>

#include <string>

#include "common/utf8.hpp"
#include "json/json_writer.hpp"

namespace orvelle {
namespace {

constexpr std::size_t kWidestOffset = 17;  // past two eight-byte words

// The escape of one byte, written out as the page's JSON.parse expects it.
std::string escaped(unsigned char byte) {
  switch (byte) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
  }
  if (byte >= 0x20) return std::string(1, static_cast<char>(byte));
  const char hex[] = "0123456789abcdef";
  return std::string("\\u00") + hex[byte >> 4] + hex[byte & 0xF];
}

std::string json_quoted(std::string_view text) {
  std::string out;
  json::append_quoted(out, text);
  return out;
}

TEST(JsonWriter, EscapesEveryByteAtEveryOffset) {
  for (int byte = 0; byte <= 0xFF; ++byte) {
    for (std::size_t offset = 0; offset <= kWidestOffset; ++offset) {
      const std::string before(offset, 'a');
      const std::string after(kWidestOffset - offset, 'z');
      const std::string text = before + static_cast<char>(byte) + after;
      ASSERT_EQ(json_quoted(text), "\"" + before + escaped(static_cast<unsigned char>(byte)) + after + "\"")
          << "byte " << byte << " at " << offset;
    }
  }
}

TEST(JsonWriter, WritesPlainTextAndEmptyTextAsTheyAre) {
  EXPECT_EQ(json_quoted(""), "\"\"");
  EXPECT_EQ(json_quoted("Zażółć / <p> \x7f"), "\"Zażółć / <p> \x7f\"");
  EXPECT_EQ(json_quoted("\"\"\\\\"), R"("\"\"\\\\")");
}

TEST(JsonWriter, OneStringMemberObject) {
  EXPECT_EQ(json::object_with_string_member("message", "a\"b"), R"({"message":"a\"b"})");
}

struct Utf8Case {
  const char* bytes;
  bool valid;
  const char* displayed;  // with U+FFFD for each maximal ill-formed part
};

// The edges of each sequence length: the lowest and highest allowed bytes,
// and the first ones outside.
const Utf8Case kUtf8Cases[] = {
    {"", true, ""},
    {"\x7F", true, "\x7F"},
    {"\xC2\x80", true, "\xC2\x80"},
    {"\xDF\xBF", true, "\xDF\xBF"},
    {"\xE0\xA0\x80", true, "\xE0\xA0\x80"},
    {"\xED\x9F\xBF", true, "\xED\x9F\xBF"},
    {"\xEF\xBF\xBF", true, "\xEF\xBF\xBF"},
    {"\xF0\x90\x80\x80", true, "\xF0\x90\x80\x80"},
    {"\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
    {"\x80", false, "\uFFFD"},
    {"\xC0\x80", false, "\uFFFD\uFFFD"},                      // overlong
    {"\xC1\xBF", false, "\uFFFD\uFFFD"},                      // overlong
    {"\xE0\x9F\xBF", false, "\uFFFD\uFFFD\uFFFD"},            // overlong
    {"\xED\xA0\x80", false, "\uFFFD\uFFFD\uFFFD"},            // a surrogate
    {"\xF0\x8F\xBF\xBF", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong
    {"\xF4\x90\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    {"\xF5\x80\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xFF", false, "\uFFFD"},
    {"\xC3", false, "\uFFFD"},          // cut short
    {"\xE2\x82", false, "\uFFFD"},      // cut short: one part
    {"\xF4\x8F\xBF", false, "\uFFFD"},  // cut short: one part
    {"\xE2\x82z", false, "\uFFFDz"},    // broken off by an ASCII byte
    {"\xC3\xA9\xC3", false, "\xC3\xA9\uFFFD"},
};

TEST(Utf8, ValidatesAndDisplaysEachSequenceAtEveryOffset) {
  for (const auto& c : kUtf8Cases) {
    for (std::size_t offset = 0; offset <= kWidestOffset; ++offset) {
      const std::string before(offset, 'a');
      const std::string text = before + c.bytes;
      EXPECT_EQ(is_valid_utf8(text), c.valid) << "case " << c.displayed << " at " << offset;
      EXPECT_EQ(display_text(text), before + c.displayed) << "at " << offset;
      EXPECT_EQ(is_valid_utf8(text + std::string(kWidestOffset, 'z')), c.valid) << "followed, at " << offset;
    }
  }
}

TEST(Utf8, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\n\r\v\f", ""},
      {"\u00A0\u2003a b\u3000\u2029", "a b"},
      {"\u200Ba\u200B", "\u200Ba\u200B"},  // a zero-width space is no white space
      {"\u0085x\u202F", "x"},
      {" b\xC5\x82\xC4\x85"
       "d ",
       "b\xC5\x82\xC4\x85"
       "d"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_unicode_white_space(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace orvelle
