#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include <rapidjson/reader.h>

#include "common/utf8.hpp"
#include "json/out_of_range_numbers.hpp"

namespace orvelle::json {

// Reads a JSON text of known length. RapidJSON treats '\0' as the end of its
// input, so callers refuse texts with NUL bytes before parsing (see below).
class Input {
 public:
  using Ch = char;
  explicit Input(std::string_view text) : begin_(text.data()), at_(text.data()), end_(text.data() + text.size()) {}
  Ch Peek() const { return at_ == end_ ? '\0' : *at_; }
  Ch Take() { return at_ == end_ ? '\0' : *at_++; }
  std::size_t Tell() const { return static_cast<std::size_t>(at_ - begin_); }
  // RapidJSON's reader needs these to compile; it only calls them when
  // parsing in place, which we never do.
  // Reads `same_length_text` in place of the text given at construction, from
  // its start; it must outlive the parse.
  void read_instead(std::string_view same_length_text) {
    begin_ = at_ = same_length_text.data();
    end_ = same_length_text.data() + same_length_text.size();
  }
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

 private:
  const char* begin_;
  const char* at_;
  const char* end_;
};

namespace detail {

// A "\uDC00" escape alone decodes to bytes that are not UTF-8; RapidJSON
// only checks the high half of a pair. The three-byte forms ED A0..BF xx are
// exactly the encoded surrogates, and validated input cannot hold them raw.
inline bool holds_encoded_surrogate(const char* text, std::size_t length) {
  const char* end = text + length;
  for (const char* at = text; at < end;) {
    const void* found = std::memchr(at, '\xED', static_cast<std::size_t>(end - at));
    if (!found) return false;
    const char* lead = static_cast<const char*>(found);
    if (lead + 1 < end && static_cast<unsigned char>(lead[1]) >= 0xA0) return true;
    at = lead + 1;
  }
  return false;
}

// Forwards every event to `Handler`, refusing strings that are not UTF-8.
template <typename Handler>
struct StrictStrings {
  Handler& next;
  bool Null() { return next.Null(); }
  bool Bool(bool b) { return next.Bool(b); }
  bool Int(int i) { return next.Int(i); }
  bool Uint(unsigned i) { return next.Uint(i); }
  bool Int64(std::int64_t i) { return next.Int64(i); }
  bool Uint64(std::uint64_t i) { return next.Uint64(i); }
  bool Double(double d) { return next.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return next.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) {
    return !holds_encoded_surrogate(s, n) && next.String(s, n, copy);
  }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) {
    return !holds_encoded_surrogate(s, n) && next.Key(s, n, copy);
  }
  bool StartObject() { return next.StartObject(); }
  bool EndObject(rapidjson::SizeType n) { return next.EndObject(n); }
  bool StartArray() { return next.StartArray(); }
  bool EndArray(rapidjson::SizeType n) { return next.EndArray(n); }
};

// Iterative: the parser keeps its own stack, so nesting depth cannot
// exhaust the call stack. UTF-8 is checked on the whole text beforehand
// (faster than RapidJSON's check inside strings; outside strings any
// non-ASCII byte is a syntax error anyway).
// Not kParseFullPrecisionFlag: in RapidJSON 1.1.0 it hands a zero
// significand ("0e51") to __builtin_clz, which is undefined (found by
// fuzzing). Floats only ever reach an error text, where the last digit of
// a 17-digit number does not matter.
constexpr unsigned kStrictFlags = rapidjson::kParseIterativeFlag;

}  // namespace detail

// Parses exactly one RFC 8259 JSON text from `input`, sending its events to
// `handler`. White space around the value is only space, tab, line feed and
// carriage return; no byte-order mark, comments, trailing commas, NaN or
// Infinity, raw control characters or unpaired surrogates. Returns false on
// any breach, or when the handler stops the parse.
// Numbers beyond a double's range read as 1e308: RapidJSON 1.1.0 stops at
// them although they are valid JSON, so the text is then parsed again with
// them replaced, after `handler.restart()` (forget every event so far). Only
// such texts pay for the second pass.
template <typename Handler>
bool parse_strict(std::string_view text, Input& input, Handler& handler) {
  if (std::memchr(text.data(), '\0', text.size())) return false;  // never valid raw JSON
  if (!is_valid_utf8(text)) return false;
  detail::StrictStrings<Handler> strict{handler};
  rapidjson::Reader reader;
  const rapidjson::ParseResult parsed = reader.Parse<detail::kStrictFlags>(input, strict);
  if (parsed.Code() != rapidjson::kParseErrorNumberTooBig) return !parsed.IsError();
  const std::optional<std::string> in_range = with_numbers_in_range(text);
  if (!in_range) return false;
  handler.restart();
  input.read_instead(*in_range);
  return !rapidjson::Reader().Parse<detail::kStrictFlags>(input, strict).IsError();
}

}  // namespace orvelle::json
