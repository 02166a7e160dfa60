#pragma once

#include "pdf_check/check_input.hpp"

namespace orvelle::pdf_check {

// Every language tag in the file is well-formed, and a reader can tell the
// language of every text: page content, descriptions (Alt, ActualText, E),
// bookmarks and annotations. With a project, the document's language is the
// project's.
CheckItem check_language(const CheckInput& input);

}  // namespace orvelle::pdf_check
