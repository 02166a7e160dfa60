#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvelle::json {

// RapidJSON 1.1.0 stops with "number too big" at numbers beyond a double's
// range ("1e400", an integer of a thousand digits), although they are valid
// JSON and an unknown member holding one must be skipped like any other.
// Returns `text` with every such number replaced by one of the same length
// and sign that the parser reads (1e308 or -1e308), or nothing when there is
// none. Offsets stay those of `text`; anything that is not a well-formed
// number is left alone, so a text that was not JSON stays not JSON. One pass
// over the text: call it only once the parser has stopped at such a number.
std::optional<std::string> with_numbers_in_range(std::string_view text);

}  // namespace orvelle::json
