/*
 * Writes JSON text byte by byte: append_quoted copies each unescaped run between escapes in one
 * append, and the Writer places commas, line breaks and two-space indentation from a stack of
 * per-container flags.
 */
#include "json_writer.hpp"

#include <charconv>

namespace orvelle::json {
namespace {

// The escape of each byte below 0x20 and of the two specials; 0 means "as is".
char short_escape(unsigned char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return 0;
  }
}

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Plain bytes are not copied here; they stay in the pending run that starts at plain_start.
    if (!needs_escape(c)) continue;
    // The pending run is flushed just before the escape, so the output keeps the input's order.
    out.append(text.data() + plain_start, i - plain_start);
    plain_start = i + 1;
    if (const char escape = short_escape(c)) {
      out += '\\';
      out += escape;
    } else {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  // Flushes the run after the last escape, which is the whole text when nothing needed escaping.
  out.append(text.data() + plain_start, text.size() - plain_start);
  out += '"';
}

void Writer::new_line(std::size_t depth) {
  out_ += '\n';
  out_.append(depth * 2, ' ');
}

void Writer::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_entries_.empty()) return;  // the top-level value
  // The flag of the innermost container tells whether a comma must separate this entry from the
  // one before it.
  if (has_entries_.back()) out_ += ',';
  has_entries_.back() = true;
  if (style_ == Style::Pretty) new_line(has_entries_.size());
}

void Writer::open(char bracket) {
  before_value();
  out_ += bracket;
  has_entries_.push_back(false);
}

void Writer::close(char bracket) {
  const bool had_entries = has_entries_.back();
  has_entries_.pop_back();
  // Only a container that has entries gets its closing bracket on a new line, so an empty one
  // closes as {} or [].
  if (had_entries && style_ == Style::Pretty) new_line(has_entries_.size());
  out_ += bracket;
}

void Writer::key(std::string_view name) {
  before_value();
  append_quoted(out_, name);
  // A pretty key is followed by a space before its value; a compact key is not.
  out_ += style_ == Style::Pretty ? ": " : ":";
  after_key_ = true;
}

void Writer::string(std::string_view text) {
  before_value();
  append_quoted(out_, text);
}

void Writer::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void Writer::unsigned_integer(std::uint64_t value) {
  before_value();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, end);
}

void Writer::null() {
  before_value();
  out_ += "null";
}

void Writer::raw(std::string_view json_text) {
  before_value();
  out_ += json_text;
}

}  // namespace orvelle::json
