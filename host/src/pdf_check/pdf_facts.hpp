#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace orvelle::pdf_check {

// What the checks need to know about one PDF, read once with qpdf. Pages are
// counted from 0 here; messages add 1.

struct StructureElement {
  std::string type;          // the standard type, after the document's role map
  std::string alt;           // Alt, as UTF-8
  std::string actual_text;   // ActualText, as UTF-8
  bool has_scope = false;    // a table attribute Scope
  bool has_headers = false;  // a table attribute Headers
  std::optional<std::size_t> parent;
  std::vector<std::size_t> children;
  std::optional<std::size_t> page;  // its own Pg, else its parent's
};

struct LinkAnnotation {
  std::size_t page = 0;
  bool reaches_link_element = false;  // through StructParent and the parent tree
  bool has_contents = false;          // Contents not blank
  bool hidden = false;                // the Hidden or NoView flag
};

struct FontUse {
  std::string name;  // BaseFont, without the subset prefix
  std::size_t page = 0;
  bool embedded = false;
  bool maps_to_unicode = false;
};

struct PageFacts {
  bool has_annotations = false;
  bool structure_tab_order = false;
  std::size_t untagged_operations = 0;  // painting outside marked content with MCID and outside artifacts
};

struct PdfFacts {
  bool marked = false;
  bool has_structure_tree = false;
  std::optional<std::string> language;
  bool display_doc_title = false;
  std::optional<std::string> xmp;          // the catalog's metadata stream
  std::vector<StructureElement> elements;  // in document order, parents before children
  std::vector<LinkAnnotation> links;
  std::vector<FontUse> fonts;  // every font that shows text, once
  std::vector<PageFacts> pages;
};

// Reads the facts from the bytes of a PDF; the error is a Polish sentence
// naming what is wrong (empty, not a PDF, damaged, encrypted).
Result<PdfFacts> read_pdf_facts(std::string_view bytes);

}  // namespace orvelle::pdf_check
