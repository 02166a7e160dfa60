#include "json/out_of_range_numbers.hpp"

#include <cstddef>

namespace orvelle::json {
namespace {

// Conservative bounds: RapidJSON refuses integer parts of 308 digits and more
// and exponents above 308; anything past these reads as a float, which no
// record member takes, so reading it as 1e308 changes no verdict (the header
// says why).
constexpr std::size_t kMaxIntegerDigits = 300;
constexpr std::size_t kMaxExponent = 300;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

// The end of the string whose opening quote is at `at` (or the text's end).
std::size_t end_of_string(std::string_view text, std::size_t at) {
  for (++at; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == '"') {
      return at + 1;
    }
  }
  return text.size();
}

struct NumberToken {
  std::size_t end;
  bool well_formed;
  bool out_of_range;
};

// Reads the number grammar of RFC 8259 from `at`, a '-' or a digit.
NumberToken read_number(std::string_view text, std::size_t at) {
  NumberToken token{at, false, false};
  std::size_t next = at;
  if (text[next] == '-') ++next;
  const std::size_t integer_start = next;
  next = skip_digits(text, next);
  const std::size_t integer_digits = next - integer_start;
  token.end = next;
  if (integer_digits == 0 || (integer_digits > 1 && text[integer_start] == '0')) return token;
  if (next < text.size() && text[next] == '.') {
    const std::size_t fraction_start = next + 1;
    next = skip_digits(text, fraction_start);
    token.end = next;
    if (next == fraction_start) return token;
  }
  bool exponent_too_big = false;
  if (next < text.size() && (text[next] == 'e' || text[next] == 'E')) {
    ++next;
    bool negative = false;
    if (next < text.size() && (text[next] == '+' || text[next] == '-')) negative = text[next++] == '-';
    const std::size_t exponent_start = next;
    next = skip_digits(text, exponent_start);
    token.end = next;
    if (next == exponent_start) return token;
    std::size_t exponent = 0;
    for (std::size_t digit = exponent_start; digit < next && exponent <= kMaxExponent; ++digit) {
      exponent = exponent * 10 + static_cast<std::size_t>(text[digit] - '0');
    }
    exponent_too_big = !negative && exponent > kMaxExponent;
  }
  token.well_formed = true;
  token.out_of_range = integer_digits > kMaxIntegerDigits || exponent_too_big;
  return token;
}

// "1e308" padded with exponent zeros to `length` ("1e000308"), after a '-'
// when `negative`; every out-of-range number is long enough to hold it.
void write_largest_power(std::string& text, std::size_t at, std::size_t length, bool negative) {
  std::string replacement = negative ? "-1e" : "1e";
  replacement.append(length - replacement.size() - 3, '0');
  replacement.append("308");
  text.replace(at, length, replacement);
}

}  // namespace

std::optional<std::string> with_numbers_in_range(std::string_view text) {
  std::optional<std::string> mended;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '"') {
      at = end_of_string(text, at);
    } else if (c == '-' || is_digit(c)) {
      const NumberToken token = read_number(text, at);
      if (token.well_formed && token.out_of_range) {
        if (!mended) mended.emplace(text);
        write_largest_power(*mended, at, token.end - at, c == '-');
      }
      at = token.end > at ? token.end : at + 1;
    } else {
      ++at;
    }
  }
  return mended;
}

}  // namespace orvelle::json
