#pragma once

#include <string>
#include <string_view>

namespace orvelle {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The text form of arbitrary bytes, such as a Linux path: every ill-formed
// sequence becomes U+FFFD, one per maximal ill-formed subpart (the usual
// replacement practice), everything else is kept as it is.
std::string display_text(std::string_view bytes);

// `text` (valid UTF-8) without Unicode white space at either end.
std::string_view trim_unicode_white_space(std::string_view text);

// The display text of `bytes` without Unicode white space at either end.
std::string trimmed(std::string_view bytes);

// True when `text` (valid UTF-8) holds nothing but Unicode white space.
bool is_blank(std::string_view text);

}  // namespace orvelle
