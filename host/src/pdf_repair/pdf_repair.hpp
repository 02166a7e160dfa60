#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace orvelle::pdf_repair {

// What the repair needs to know of the document beyond the PDF itself.
struct RepairRequest {
  std::string title;                    // the PDF's title, as the export was given it
  bool pdf_ua = false;                  // the file is to be PDF/UA-1
  std::vector<std::string> link_texts;  // the document's link texts, in order
};

// Completes the tagged PDF that Chromium printed from a generated document.
// Always: the title in XMP (dc:title) and in the document information, and
// viewers asked to show it (DisplayDocTitle). With PDF/UA besides: the
// pdfuaid:part 1 declaration and dc:language (from the catalog's Lang) in the
// XMP, and the structure and link descriptions of structure_repair.hpp and
// link_contents.hpp. XMP already in the file is left as it is. Gives the new
// file, or a short Polish reason when the PDF cannot be read.
Result<std::string> repair_pdf(std::string_view pdf_bytes, const RepairRequest& request);

}  // namespace orvelle::pdf_repair
