#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle::json {

// Writes JSON text in one of the two forms the host produces: the pretty
// layout of the project file (two-space steps, one entry per line, empty
// containers as [] or {}, no final line feed) or the compact form that
// answers the page. Callers open and close containers in order; the writer
// adds separators, line breaks and indentation.
class Writer {
 public:
  enum class Style { Compact, Pretty };

  explicit Writer(Style style) : style_(style) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void key(std::string_view name);
  void string(std::string_view text);
  void boolean(bool value);
  void unsigned_integer(std::uint64_t value);
  void null();
  // A value that is already JSON text, written as it is.
  void raw(std::string_view json_text);

  std::string take() { return std::move(out_); }
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

 private:
  void open(char bracket);
  void close(char bracket);
  void before_value();
  void new_line(std::size_t depth);

  Style style_;
  std::string out_;
  std::vector<char> has_entries_;  // one flag per open container
  bool after_key_ = false;
};

// Appends `text` as a quoted JSON string: `"` and `\` escaped, the five short
// escapes \b \t \n \f \r, other characters below U+0020 as \u00xx in lower
// case, and everything else (non-ASCII and '/' included) as it is.
void append_quoted(std::string& out, std::string_view text);

// The compact object with one string member, `{"name":"text"}`: the shape of
// the response records and of the runner's harness messages.
std::string object_with_string_member(std::string_view name, std::string_view text);

}  // namespace orvelle::json
