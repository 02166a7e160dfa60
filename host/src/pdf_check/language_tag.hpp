#pragma once

#include <string_view>

namespace orvelle::pdf_check {

// A well-formed language tag by the page's own rule (src/js/language-tag.js):
// RFC 3066, a primary subtag of 1 to 8 letters, then subtags of 1 to 8
// letters or digits.
bool is_well_formed_language_tag(std::string_view tag);

}  // namespace orvelle::pdf_check
