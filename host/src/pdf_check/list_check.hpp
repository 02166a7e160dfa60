#pragma once

#include "pdf_check/check_input.hpp"

namespace orvelle::pdf_check {

// Lists built as the format defines them (L holds LI, nested L and a first
// Caption; LI holds Lbl and LBody; each of them inside its own parent), and
// with a project, the items of each list block.
CheckItem check_lists(const CheckInput& input);

}  // namespace orvelle::pdf_check
