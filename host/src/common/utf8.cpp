/*
 * Validates, repairs and trims UTF-8. well_formed_length is the shared core: it gives the length
 * of the well-formed sequence at a position or, when there is none, how many bytes the ill-formed
 * part covers. is_valid_utf8 uses it behind an eight-byte ASCII fast path, and display_text uses
 * it to put one U+FFFD per ill-formed subpart. The trimming functions decode each sequence and
 * test it against Unicode White_Space.
 */
#include "common/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace orvelle {
namespace {

// U+FFFD, the replacement character, as its three UTF-8 bytes.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed sequence that starts at `at`, or 0 when the
// bytes there are ill-formed. `maximal_subpart` receives how many bytes form
// the longest prefix that could still have begun a well-formed sequence.
std::size_t well_formed_length(std::string_view bytes, std::size_t at, std::size_t& maximal_subpart) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  // Starts at 1, so an invalid lead byte is replaced on its own.
  maximal_subpart = 1;
  if (lead < 0x80) return 1;

  std::size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  // C0, C1 and F5 to FF never begin a sequence, and fall through to the final branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;   // no overlong forms
    if (lead == 0xED) second_high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;   // no overlong forms
    if (lead == 0xF4) second_high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }

  for (std::size_t i = 1; i < length; ++i) {
    // A sequence cut off by the end of the text is ill-formed, but maximal_subpart keeps the bytes
    // seen so far. E2 82 at the end gives 0 with subpart 2.
    if (at + i >= bytes.size()) return 0;
    const unsigned char next = byte(at + i);
    // Only the second byte has a narrowed range, and later bytes are always 80 to BF. For example,
    // ED A0 fails because A0 is above 9F.
    const unsigned char low = i == 1 ? second_low : 0x80;
    const unsigned char high = i == 1 ? second_high : 0xBF;
    if (next < low || next > high) return 0;
    maximal_subpart = i + 1;
  }
  return length;
}

bool starts_with_ascii_word(std::string_view bytes, std::size_t at) {
  // Needs eight whole bytes, so the tail of the text is checked sequence by sequence.
  if (at + 8 > bytes.size()) return false;
  std::uint64_t word;
  std::memcpy(&word, bytes.data() + at, sizeof word);
  // memcpy avoids an unaligned read. The mask tests the high bit of all eight bytes at once,
  // whatever the byte order.
  return (word & 0x8080808080808080ULL) == 0;
}

// Decodes the code point of a well-formed sequence of `length` bytes.
char32_t decode(std::string_view bytes, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[at + i])); };
  switch (length) {
    case 1:
      return byte(0);
    case 2:
      return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
      return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
      return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
  }
}

// The White_Space property of Unicode.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (starts_with_ascii_word(bytes, at)) {
      at += 8;
      continue;
    }
    std::size_t subpart = 0;
    const std::size_t length = well_formed_length(bytes, at, subpart);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string display_text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t subpart = 0;
    const std::size_t length = well_formed_length(bytes, at, subpart);
    if (length == 0) {
      text += kReplacementCharacter;
      // Advances by the maximal subpart, so E2 82 41 becomes one U+FFFD followed by "A".
      at += subpart;
    } else {
      text.append(bytes.substr(at, length));
      at += length;
    }
  }
  return text;
}

std::string_view trim_unicode_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t subpart = 0;
    const std::size_t length = well_formed_length(text, begin, subpart);
    // An ill-formed byte stops the trim as if it were not white space.
    if (length == 0 || !is_white_space(decode(text, begin, length))) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the lead byte of the last character.
    std::size_t lead = end - 1;
    while (lead > begin && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    std::size_t subpart = 0;
    const std::size_t length = well_formed_length(text, lead, subpart);
    // A last character that is not exactly one well-formed sequence ends the trim, such as a stray
    // continuation byte.
    if (length != end - lead || !is_white_space(decode(text, lead, length))) break;
    end = lead;
  }
  return text.substr(begin, end - begin);
}

// Repairs first, so trim_unicode_white_space gets the valid UTF-8 it requires.
std::string trimmed(std::string_view bytes) { return std::string(trim_unicode_white_space(display_text(bytes))); }

// Empty text counts as blank.
bool is_blank(std::string_view text) { return trim_unicode_white_space(text).empty(); }

}  // namespace orvelle
