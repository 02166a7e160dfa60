/*
 * Builds the reason texts the binder gives when it refuses a value. `found_text` names a scalar by
 * its kind and value, and the four reason builders wrap a found text, an expected text or a member
 * name in fixed phrases. Floats are written in fixed notation and strings are quoted with escapes,
 * so the page sees one stable wording.
 */
#include "records/reading_reasons.hpp"

#include <charconv>

namespace orvelle::reading {
namespace {

// A float as serde shows it: shortest round-trip digits, never an exponent,
// always a decimal point ("1.0", "10.0", "0.5").
std::string float_text(double number) {
  // Shortest fixed output of any double fits: about 309 integer digits for the largest, and about
  // 326 characters for the smallest subnormal.
  char digits[400];
  const auto end = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed).ptr;
  std::string text(digits, end);
  // Fixed notation gives "10" for 10.0, so ".0" is appended to make "10.0"; "0.5" already has its
  // point and stays as it is.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// A string as serde quotes it: `"`, `\` and control characters escaped.
std::string quoted_for_reason(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char hex[4];
          const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned char>(c), 16).ptr;
          quoted += "\\u{" + std::string(hex, end) + "}";
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

}  // namespace

std::string found_text(const Scalar& value) {
  switch (value.kind) {
    case Scalar::Kind::Null:
      return "null";
    case Scalar::Kind::Bool:
      return value.boolean ? "boolean `true`" : "boolean `false`";
    case Scalar::Kind::Unsigned:
      // For example, 300 read into a u8 member gives "integer `300`", which the binder passes to
      // `invalid_value` with "u8".
      return "integer `" + std::to_string(value.unsigned_value) + "`";
    case Scalar::Kind::Signed:
      return "integer `" + std::to_string(value.signed_value) + "`";
    case Scalar::Kind::Float:
      return "floating point `" + float_text(value.float_value) + "`";
    case Scalar::Kind::String:
      break;
  }
  return "string " + quoted_for_reason(value.text);
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  return "invalid type: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  return "invalid value: " + std::string(found) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view name) { return "missing field `" + std::string(name) + "`"; }

std::string duplicate_field(std::string_view name) { return "duplicate field `" + std::string(name) + "`"; }

}  // namespace orvelle::reading
