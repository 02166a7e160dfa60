#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvelle::reading {

// The reasons the reader gives for refusing a value, worded and quoted as the
// page expects to see them after "invalid args ...: ".

// One scalar value as the parser reported it.
struct Scalar {
  enum class Kind { Null, Bool, Unsigned, Signed, Float, String };
  explicit Scalar(Kind of) : kind(of) {}

  Kind kind;
  bool boolean = false;
  std::uint64_t unsigned_value = 0;
  std::int64_t signed_value = 0;
  double float_value = 0;
  std::string_view text;
};

// How a reason names a value it found: "null", "integer `3`", "string \"a\"".
std::string found_text(const Scalar& value);

// "invalid type: <found>, expected <expected>"
std::string invalid_type(std::string_view found, std::string_view expected);
// "invalid value: <found>, expected <expected>"
std::string invalid_value(std::string_view found, std::string_view expected);
// "missing field `<name>`"
std::string missing_field(std::string_view name);
// "duplicate field `<name>`"
std::string duplicate_field(std::string_view name);

}  // namespace orvelle::reading
