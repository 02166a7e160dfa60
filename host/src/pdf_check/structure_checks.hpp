#pragma once

#include "pdf_check/check_input.hpp"

namespace orvelle::pdf_check {

// Checks of the structure tree, and with a project, of the elements that
// its blocks should have become.
CheckItem check_headings(const CheckInput& input);
CheckItem check_figures(const CheckInput& input);
CheckItem check_links(const CheckInput& input);
CheckItem check_annotations(const CheckInput& input);
CheckItem check_notes(const CheckInput& input);

}  // namespace orvelle::pdf_check
