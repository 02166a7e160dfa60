#pragma once

#include "pdf_check/check_input.hpp"

namespace orvelle::pdf_check {

// Checks of the document as a whole: its catalog, metadata, pages and fonts.
CheckItem check_tagged(const CheckInput& input);
CheckItem check_pdfua_id(const CheckInput& input);
CheckItem check_title(const CheckInput& input);
CheckItem check_display_title(const CheckInput& input);
CheckItem check_encryption(const CheckInput& input);
CheckItem check_fonts(const CheckInput& input);
CheckItem check_tab_order(const CheckInput& input);
CheckItem check_untagged_content(const CheckInput& input);

}  // namespace orvelle::pdf_check
