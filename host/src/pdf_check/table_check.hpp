#pragma once

#include "pdf_check/check_input.hpp"

namespace orvelle::pdf_check {

// Tables built as the format defines them (Table › THead/TBody/TFoot › TR ›
// TH/TD, at most one THead and one TFoot, a Caption first or last), rows
// that fill the same columns, header cells a reader can pair with the data,
// and with a project, one Table with its Caption per table block.
CheckItem check_tables(const CheckInput& input);

}  // namespace orvelle::pdf_check
