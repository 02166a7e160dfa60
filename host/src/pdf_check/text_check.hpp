#pragma once

#include "pdf_check/check_input.hpp"

namespace orvelle::pdf_check {

// Every word of the project's shown texts comes out of the PDF whole.
CheckItem check_text(const CheckInput& input);

}  // namespace orvelle::pdf_check
