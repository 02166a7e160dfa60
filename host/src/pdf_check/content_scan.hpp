#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "pdf_check/content_events.hpp"
#include "pdf_check/pdf_facts.hpp"

namespace orvelle::pdf_check {

// A font that shows text, and whether any of that text is visible.
struct TextFont {
  QPDFObjectHandle font;
  bool visible = false;
};

// What one page's content streams (and the forms they draw) do.
struct PageContent {
  // painting neither inside marked content that the structure tree knows by
  // its MCID nor inside an artifact
  std::size_t untagged_operations = 0;
  std::size_t artifacts_in_tagged = 0;
  std::size_t tagged_in_artifacts = 0;
  std::vector<ContentUse> uses;      // each distinct one once
  std::vector<TextFont> text_fonts;  // font dictionaries that show text, each once
  bool complete = true;              // false when some of the content was beyond kMaxContentBytes
};

// Whom the parent tree gives one MCID of a page or form.
struct ContentOwner {
  bool known = false;                  // the parent tree names a structure element
  std::optional<std::size_t> element;  // that element, when the structure tree holds it
};

// The owners of a page's or form's MCIDs (given its dictionary), by MCID.
using ContentOwners = std::function<std::vector<ContentOwner>(QPDFObjectHandle owner)>;

// The content of a whole document, each stream read once however many pages
// or forms show it, and no more of it than kMaxContentBytes in all.
class DocumentContent {
 public:
  // Reads the content of `page` and of the forms it draws, and returns how
  // much content a renderer goes through to draw the page: every form
  // counted each time it is drawn.
  std::size_t prepare(QPDFPageObjectHelper& page);

  PageContent scan(QPDFPageObjectHelper& page, const ContentOwners& owners);

  // The events of a page's or form's content (a stream or an array of
  // streams), read once.
  std::shared_ptr<const ContentEvents> events_of(QPDFObjectHandle contents);

 private:
  std::size_t drawn_bytes(QPDFObjectHandle contents, QPDFObjectHandle resources, std::size_t depth);

  std::map<std::vector<QPDFObjGen>, std::shared_ptr<const ContentEvents>> read_;
  std::map<QPDFObjGen, std::size_t> form_drawn_bytes_;
  std::size_t bytes_left_ = kMaxContentBytes;
};

}  // namespace orvelle::pdf_check
