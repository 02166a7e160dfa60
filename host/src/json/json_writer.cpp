/*
 * Quotes strings and lays out JSON text. append_quoted copies each run of bytes that needs no
 * escape in one append, finding the run eight bytes at a time, then writes one escape and repeats.
 * Every Writer method first calls before_value, which places commas, line breaks and indentation
 * from the stack of per-container flags, while after_key_ keeps a value on its key's line.
 */
#include "json/json_writer.hpp"

#include <charconv>
#include <cstring>

namespace orvelle::json {
namespace {

constexpr std::uint64_t kEveryByte(unsigned char value) { return 0x0101010101010101ULL * value; }

// Nonzero when a byte of `word` is below `limit` (at most 0x80): the bit
// trick for "has a byte less than n".
constexpr std::uint64_t has_byte_below(std::uint64_t word, unsigned char limit) {
  // Subtracting the limit borrows into a byte's high bit only when that byte is below the limit,
  // and ~word drops bytes of 0x80 and up; for limit 0x20, byte 0x0A gives 0xEA with its high bit
  // set, while 0x41 gives 0x21.
  return (word - kEveryByte(limit)) & ~word & kEveryByte(0x80);
}

// True when one of the eight bytes of `word` is below 0x20, '"' or '\': a
// byte equal to c is one that XOR with c turns into a byte below 1.
bool word_needs_escape(std::uint64_t word) {
  // A byte equal to '"' becomes zero after the XOR, and zero is the only byte below 1.
  return (has_byte_below(word, 0x20) | has_byte_below(word ^ kEveryByte('"'), 1) |
          has_byte_below(word ^ kEveryByte('\\'), 1)) != 0;
}

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Length of the prefix of `text` that can be written as it is.
std::size_t plain_prefix(std::string_view text) {
  std::size_t at = 0;
  // memcpy reads each eight-byte word without an alignment requirement; the loop stops at the
  // first word that holds an escape, and the byte loop below finds that byte's exact position and
  // handles a tail shorter than eight bytes.
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if (word_needs_escape(word)) break;
  }
  while (at < text.size() && !needs_escape(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

char short_escape(unsigned char c) {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\b':
      return 'b';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\f':
      return 'f';
    case '\r':
      return 'r';
    default:
      return 0;
  }
}

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  while (!text.empty()) {
    const std::size_t plain = plain_prefix(text);
    out.append(text.data(), plain);
    if (plain == text.size()) break;
    const auto c = static_cast<unsigned char>(text[plain]);
    if (const char escape = short_escape(c)) {
      const char pair[] = {'\\', escape};
      out.append(pair, 2);
    } else {
      const char unicode[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(unicode, 6);
    }
    // Skips the plain run and the one byte just escaped.
    text.remove_prefix(plain + 1);
  }
  out += '"';
}

void Writer::new_line(std::size_t depth) {
  // Holds a line feed followed by spaces, so a shallow indent is a single append of its first
  // spaces + 1 characters; depth 3 appends the line feed and 6 spaces.
  static constexpr std::string_view kIndent = "\n                                                                ";
  const std::size_t spaces = depth * 2;
  if (spaces < kIndent.size()) {
    out_.append(kIndent.data(), spaces + 1);
  } else {
    out_ += '\n';
    out_.append(spaces, ' ');
  }
}

void Writer::before_value() {
  // The value after a key takes no comma and no line break of its own.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_entries_.empty()) return;  // the top-level value
  if (has_entries_.back()) out_ += ',';
  has_entries_.back() = true;
  // The depth is the number of open containers, so an entry of a top-level object is indented by 2
  // spaces.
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
  // After the pop, the size is the parent's depth, so the bracket lines up with its opener's line;
  // an empty container closes right after its opener, as {} or [].
  if (had_entries && style_ == Style::Pretty) new_line(has_entries_.size());
  out_ += bracket;
}

void Writer::key(std::string_view name) {
  before_value();
  append_quoted(out_, name);
  if (style_ == Style::Pretty) {
    out_.append(": ", 2);
  } else {
    out_ += ':';
  }
  after_key_ = true;
}

void Writer::string(std::string_view text) {
  before_value();
  append_quoted(out_, text);
}

void Writer::boolean(bool value) {
  before_value();
  if (value) {
    out_.append("true", 4);
  } else {
    out_.append("false", 5);
  }
}

void Writer::unsigned_integer(std::uint64_t value) {
  before_value();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, end);
}

void Writer::null() {
  before_value();
  out_.append("null", 4);
}

void Writer::raw(std::string_view json_text) {
  before_value();
  out_ += json_text;
}

std::string object_with_string_member(std::string_view name, std::string_view text) {
  Writer writer(Writer::Style::Compact);
  writer.begin_object();
  writer.key(name);
  writer.string(text);
  writer.end_object();
  return writer.take();
}

}  // namespace orvelle::json
