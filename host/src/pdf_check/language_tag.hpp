#pragma once

#include <string_view>

namespace orvelle::pdf_check {

// A well-formed language tag in the shape BCP 47 gives it: a primary
// language subtag of 2 to 8 letters (or "i"/"x" for the registered and
// private forms), then subtags of 1 to 8 letters or digits.
bool is_well_formed_language_tag(std::string_view tag);

}  // namespace orvelle::pdf_check
