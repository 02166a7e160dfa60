#pragma once

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstddef>
#include <functional>
#include <vector>

namespace orvelle::pdf_check {

// What one page's content streams (and the forms they draw) do, read with
// qpdf's tokenizer.
struct PageContent {
  // painting neither inside marked content that the structure tree knows by
  // its MCID nor inside an artifact
  std::size_t untagged_operations = 0;
  std::vector<QPDFObjectHandle> text_fonts;  // font dictionaries that show text, each once
};

// Which marked-content ids of a page or form (given its dictionary) the
// structure tree's parent tree knows.
using KnownContentIds = std::function<std::vector<bool>(QPDFObjectHandle owner)>;

PageContent scan_page_content(QPDFPageObjectHelper& page, const KnownContentIds& known_ids);

}  // namespace orvelle::pdf_check
