#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvelle::json {

// RapidJSON 1.1.0 stops with "number too big" at numbers beyond a double's
// range ("1e400", an integer of a thousand digits), although they are valid
// JSON and an unknown member holding one must be skipped like any other.
// Returns `text` with such numbers replaced by one of the same length and sign
// that the parser reads (1e308 or -1e308), or nothing when there is none.
// Offsets stay those of `text`; anything that is not a well-formed number is
// left alone, so a text that was not JSON stays not JSON. One pass over the
// text: call it only once the parser has stopped at such a number.
//
// It rewrites more than the numbers the parser refuses: every one with more
// than 300 integer digits or an exponent above 300, so also numbers in range
// such as 0e400, and 1.7e308 when another number forces the second pass. That
// is sound only because no record member takes a float, a rule the reader
// enforces when it compiles (shape_for in records/record_binder.hpp). Every
// rewritten number reads as a float, before and after: an unknown member skips
// it whatever its value, and a member of a record refuses it either way; only
// the value quoted in that refusal can differ. A record member that took a
// float would make these rewrites visible.
std::optional<std::string> with_numbers_in_range(std::string_view text);

}  // namespace orvelle::json
