#pragma once

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "pdf_check/pdf_facts.hpp"

namespace orvelle::pdf_check {

// A font that shows text, and whether any of that text is visible.
struct TextFont {
  QPDFObjectHandle font;
  bool visible = false;
};

// What one page's content streams (and the forms they draw) do, read with
// qpdf's tokenizer.
struct PageContent {
  // painting neither inside marked content that the structure tree knows by
  // its MCID nor inside an artifact
  std::size_t untagged_operations = 0;
  std::size_t artifacts_in_tagged = 0;
  std::size_t tagged_in_artifacts = 0;
  std::vector<ContentUse> uses;      // each distinct one once
  std::vector<TextFont> text_fonts;  // font dictionaries that show text, each once
};

// Whom the parent tree gives one MCID of a page or form.
struct ContentOwner {
  bool known = false;                  // the parent tree names a structure element
  std::optional<std::size_t> element;  // that element, when the structure tree holds it
};

// The owners of a page's or form's MCIDs (given its dictionary), by MCID.
using ContentOwners = std::function<std::vector<ContentOwner>(QPDFObjectHandle owner)>;

PageContent scan_page_content(QPDFPageObjectHelper& page, const ContentOwners& owners);

}  // namespace orvelle::pdf_check
