/*
 * Reads JSON values into the project and payload records, and reports the first problem as a
 * reason worded like serde's. Each record reader hands read_struct its member names, a required
 * count, and a lambda that maps a member's index to a leaf reader for strings, booleans, u8 or
 * sequences. An empty ReadFailure means success; a non-empty one is passed up unchanged, so only
 * the first failure is reported. describe_found describes the value found in a reason, using
 * float_text and quoted_for_reason.
 */
#include "record_reading.hpp"

#include <array>
#include <bitset>
#include <charconv>
#include <string_view>

namespace orvelle {
namespace {

using json::Value;

std::string_view text_of(const Value& value) { return {value.GetString(), value.GetStringLength()}; }

// A float as serde shows it: shortest round-trip digits, never an exponent,
// always a decimal point ("1.0", "10.0", "0.5").
std::string float_text(double number) {
  char digits[400];
  // Fixed format without a precision gives the shortest digits that read back to the same double.
  // 10.0 prints as "10", and the check below makes it "10.0". The buffer holds even 1e300 written
  // out in full.
  const auto end = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed).ptr;
  std::string text(digits, end);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// A string as serde quotes it: in double quotes, with `"`, `\` and control
// characters escaped.
std::string quoted_for_reason(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char hex[8];
          const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(static_cast<unsigned char>(c)), 16).ptr;
          quoted += "\\u{" + std::string(hex, end) + "}";
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

std::string describe_found(const Value& value) {
  if (value.IsNull()) return "null";
  if (value.IsBool()) return value.GetBool() ? "boolean `true`" : "boolean `false`";
  // Unsigned is tried first, so 5 reads as integer `5`, and only negative integers reach the
  // signed case.
  if (value.IsUint64()) return "integer `" + std::to_string(value.GetUint64()) + "`";
  if (value.IsInt64()) return "integer `" + std::to_string(value.GetInt64()) + "`";
  if (value.IsDouble()) return "floating point `" + float_text(value.GetDouble()) + "`";
  if (value.IsString()) return "string " + quoted_for_reason(text_of(value));
  if (value.IsArray()) return "sequence";
  return "map";
}

std::string invalid_type(const Value& found, std::string_view expected) {
  return "invalid type: " + describe_found(found) + ", expected " + std::string(expected);
}

// out is written only on success; on a wrong type it is left untouched.
ReadFailure read_string(const Value& value, std::string& out) {
  if (!value.IsString()) return invalid_type(value, "a string");
  out.assign(value.GetString(), value.GetStringLength());
  return {};
}

ReadFailure read_bool(const Value& value, bool& out) {
  if (!value.IsBool()) return invalid_type(value, "a boolean");
  out = value.GetBool();
  return {};
}

// Integers only: 1.0 and 1e1 are floats and refused like any other float.
ReadFailure read_u8(const Value& value, std::uint8_t& out) {
  if (value.IsUint64()) {
    // 300 gives "invalid value: integer `300`, expected u8".
    if (value.GetUint64() > 255) return "invalid value: " + describe_found(value) + ", expected u8";
    out = static_cast<std::uint8_t>(value.GetUint64());
    return {};
  }
  // A negative integer has the right type but is out of range, so it is an invalid value rather
  // than an invalid type.
  if (value.IsInt64()) return "invalid value: " + describe_found(value) + ", expected u8";
  // Anything else, a float included, is the wrong type: 1.5 gives "invalid type: floating point
  // `1.5`, expected u8".
  return invalid_type(value, "u8");
}

template <typename Item, typename ReadItem>
ReadFailure read_sequence(const Value& value, std::vector<Item>& out, ReadItem read_item) {
  if (!value.IsArray()) return invalid_type(value, "a sequence");
  // out takes the array's size before any item is read. When an item fails, the items after it
  // keep their default values.
  out.resize(value.Size());
  for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
    if (auto failure = read_item(value[i], out[i])) return failure;
  }
  return {};
}

ReadFailure read_strings(const Value& value, std::vector<std::string>& out) {
  // read_string is the item reader, so a non-string item ends the sequence with its type error.
  return read_sequence(value, out, read_string);
}

ReadFailure read_rows(const Value& value, std::vector<std::vector<std::string>>& out) {
  // Rows nest two sequences, and read_strings reads each row.
  return read_sequence(value, out, read_strings);
}

// Reads an object into a record whose members are `names`: members in their
// order, the first wrong one ends the reading; then the required ones that
// were absent. `read_member(index, value)` reads one member.
template <std::size_t N, typename ReadMember>
ReadFailure read_struct(const Value& value, std::string_view record, const std::array<std::string_view, N>& names,
                        std::size_t required_count, ReadMember read_member) {
  if (!value.IsObject()) return invalid_type(value, "struct " + std::string(record));
  std::bitset<N> seen;
  for (const auto& member : value.GetObject()) {
    const std::string_view name = text_of(member.name);
    std::size_t index = 0;
    while (index < N && names[index] != name) ++index;
    if (index == N) continue;  // a member the record does not know
    // A repeated name is refused only when the scan reaches it, so a bad value earlier in the
    // object is reported first.
    if (seen[index]) return "duplicate field `" + std::string(name) + "`";
    seen.set(index);
    if (auto failure = read_member(index, member.value)) return failure;
  }
  // Missing fields are checked only after every present member has read fine, so a bad value is
  // reported before an absent one.
  for (std::size_t index = 0; index < required_count; ++index) {
    if (!seen[index]) return "missing field `" + std::string(names[index]) + "`";
  }
  return {};
}

// In every record the required members come first, so a count says which.
constexpr std::array<std::string_view, 6> kMetadataMembers = {"title", "language", "author", "subject", "pdfUa", "pdfForms"};
// This order must match the case numbers in read_block; moving a name means renumbering its case.
constexpr std::array<std::string_view, 15> kBlockMembers = {
    "id",   "type",    "level",    "text",    "textAlign", "fontSizePt", "items", "path",
    "alt",  "caption", "linkType", "address", "noteText",  "columns",    "rows"};
constexpr std::array<std::string_view, 2> kProjectMembers = {"metadata", "blocks"};
constexpr std::array<std::string_view, 5> kExportPayloadMembers = {"html", "css", "documentTitle", "pdfUa", "pdfForms"};
constexpr std::array<std::string_view, 2> kSaveHtmlPayloadMembers = {"html", "suggestedFileName"};

ReadFailure read_metadata(const Value& value, Metadata& metadata) {
  // All six Metadata members are required.
  return read_struct(value, "Metadata", kMetadataMembers, 6, [&](std::size_t index, const Value& member) -> ReadFailure {
    switch (index) {
      case 0: return read_string(member, metadata.title);
      case 1: return read_string(member, metadata.language);
      case 2: return read_string(member, metadata.author);
      case 3: return read_string(member, metadata.subject);
      case 4: return read_bool(member, metadata.pdfUa);
      // The default case is the last name's index; read_struct passes no index beyond it.
      default: return read_bool(member, metadata.pdfForms);
    }
  });
}

ReadFailure read_block(const Value& value, Block& block) {
  // Only id and type are required; any other Block member that is absent keeps the value it had
  // before reading.
  return read_struct(value, "Block", kBlockMembers, 2, [&](std::size_t index, const Value& member) -> ReadFailure {
    switch (index) {
      case 0: return read_string(member, block.id);
      case 1: return read_string(member, block.type);
      case 2: return read_u8(member, block.level);
      case 3: return read_string(member, block.text);
      case 4: return read_string(member, block.textAlign);
      case 5: return read_u8(member, block.fontSizePt);
      case 6: return read_strings(member, block.items);
      case 7: return read_string(member, block.path);
      case 8: return read_string(member, block.alt);
      case 9: return read_string(member, block.caption);
      case 10: return read_string(member, block.linkType);
      case 11: return read_string(member, block.address);
      case 12: return read_string(member, block.noteText);
      case 13: return read_strings(member, block.columns);
      default: return read_rows(member, block.rows);
    }
  });
}

}  // namespace

ReadFailure read_project(const Value& value, Project& project) {
  return read_struct(value, "Project", kProjectMembers, 2, [&](std::size_t index, const Value& member) -> ReadFailure {
    if (index == 0) return read_metadata(member, project.metadata);
    // Index 1 is blocks, the only other member.
    return read_sequence(member, project.blocks, read_block);
  });
}

ReadFailure read_export_payload(const Value& value, ExportPayload& payload) {
  // All five payload members are required.
  return read_struct(value, "ExportPayload", kExportPayloadMembers, 5,
                     [&](std::size_t index, const Value& member) -> ReadFailure {
                       switch (index) {
                         case 0: return read_string(member, payload.html);
                         case 1: return read_string(member, payload.css);
                         case 2: return read_string(member, payload.documentTitle);
                         case 3: return read_bool(member, payload.pdfUa);
                         default: return read_bool(member, payload.pdfForms);
                       }
                     });
}

ReadFailure read_save_html_payload(const Value& value, SaveHtmlPayload& payload) {
  return read_struct(value, "SaveHtmlPayload", kSaveHtmlPayloadMembers, 2,
                     [&](std::size_t index, const Value& member) -> ReadFailure {
                       if (index == 0) return read_string(member, payload.html);
                       return read_string(member, payload.suggestedFileName);
                     });
}

}  // namespace orvelle
