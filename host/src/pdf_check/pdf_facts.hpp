#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace orvelle::pdf_check {

// No real metadata packet comes near this; a stream that inflates beyond it
// is not read.
inline constexpr std::size_t kMaxXmpBytes = 32 * 1024 * 1024;

// Far more content than any document a person reads (a thousand pages of text
// hold a few megabytes); reading stops there, so that a small file whose
// streams inflate to gigabytes is answered in seconds.
inline constexpr std::size_t kMaxContentBytes = 32 * 1024 * 1024;

// A tagged book of a thousand pages has some tens of thousands of structure
// elements; reading stops after this many.
inline constexpr std::size_t kMaxStructureElements = 100000;

// What the checks need to know about one PDF, read once with qpdf. Pages are
// counted from 0 here; messages add 1.

// A table cell's table attributes.
struct TableCell {
  bool has_scope = false;            // Scope
  std::vector<std::string> headers;  // Headers: the IDs of its header cells
  bool has_headers = false;          // Headers given as an array (possibly empty)
  long long row_span = 1;            // RowSpan
  long long column_span = 1;         // ColSpan
};

struct StructureElement {
  std::string type;                        // the standard type, after the document's role map
  std::string alt;                         // Alt, as UTF-8
  std::optional<std::string> actual_text;  // ActualText, as UTF-8, when given
  bool has_expansion = false;              // E
  std::optional<std::string> language;     // its own Lang, when given
  std::optional<std::string> id;           // ID, as the bytes of the file
  TableCell cell;
  std::size_t content_kids = 0;  // marked content and objects that are its own kids
  std::optional<std::size_t> parent;
  std::vector<std::size_t> children;
  std::optional<std::size_t> page;  // its own Pg, else its parent's, else its first kid's
};

// A structure type whose role mapping breaks the rules.
struct RoleMapFault {
  enum class Kind { StandardRemapped, NoStandardType, Circular };
  Kind kind = Kind::NoStandardType;
  std::string type;
};

// What text or images a piece of marked content holds, and whose it is.
struct ContentUse {
  std::optional<std::size_t> element;  // the structure element that its MCID stands for
  bool shows_text = false;
  bool paints_image = false;
  std::optional<std::string> language;  // the Lang of the innermost marked content that has one
};

struct Annotation {
  std::string subtype;  // without the slash: "Link", "Widget", ...
  std::size_t page = 0;
  bool has_contents = false;          // Contents not blank
  bool hidden = false;                // the Hidden or NoView flag
  std::string parent_type;            // the standard type of its element; empty outside the structure
  std::optional<std::size_t> parent;  // that element, when the structure tree holds it
};

struct FontUse {
  std::string name;  // BaseFont, without the subset prefix
  std::size_t page = 0;
  bool embedded = false;
  bool maps_to_unicode = false;
  bool only_invisible = false;  // shows text only in rendering mode 3 (invisible)
};

struct PageFacts {
  bool has_annotations = false;
  bool structure_tab_order = false;
  std::size_t untagged_operations = 0;  // painting outside marked content with MCID and outside artifacts
  std::size_t artifacts_in_tagged = 0;  // artifacts opened inside marked content of the structure
  std::size_t tagged_in_artifacts = 0;  // marked content with an MCID opened inside an artifact
  std::vector<ContentUse> uses;         // each distinct use once
  bool content_complete = true;         // false when its content went on beyond kMaxContentBytes
};

struct PdfFacts {
  bool marked = false;
  bool suspects = false;  // MarkInfo Suspects true
  bool has_structure_tree = false;
  std::optional<std::string> language;
  bool display_doc_title = false;
  bool has_outline = false;
  bool encrypted = false;
  bool has_permissions = true;             // P in the encryption dictionary
  bool permits_accessibility = true;       // the permission assistive technology needs
  std::optional<std::string> xmp;          // the catalog's metadata stream; nothing when absent or too large
  bool xmp_too_large = false;              // more than kMaxXmpBytes once inflated
  std::vector<StructureElement> elements;  // in document order, parents before children
  std::vector<RoleMapFault> role_map_faults;
  bool structure_cut_short = false;  // more elements than kMaxStructureElements
  std::vector<Annotation> annotations;
  std::vector<FontUse> fonts;  // every font that shows text, once
  std::vector<PageFacts> pages;
};

// Told for each page in turn, as soon as its content is read (before the
// structure is), how many bytes of content a renderer goes through to draw
// it (SIZE_MAX when that has no end in sight).
using PageMeasured = std::function<void(std::size_t drawn_bytes)>;

// Reads the facts from the bytes of a PDF; the error is a Polish sentence
// naming what is wrong (empty, not a PDF, damaged, encrypted).
Result<PdfFacts> read_pdf_facts(std::string_view bytes, const PageMeasured& measured);

}  // namespace orvelle::pdf_check
