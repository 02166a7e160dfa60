#include "pdf_check/pdf_facts.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>
#include <map>

#include "common/utf8.hpp"
#include "pdf_check/content_scan.hpp"
#include "pdf_check/font_facts.hpp"
#include "pdf_check/parent_tree.hpp"
#include "pdf_check/stream_data.hpp"
#include "pdf_check/structure_tree.hpp"

namespace orvelle::pdf_check {
namespace {

// The header may follow a little junk, as readers allow.
constexpr std::size_t kHeaderWindow = 1024;

// Annotation flags that keep an annotation from being seen.
constexpr int kHiddenFlag = 1 << 1;
constexpr int kNoViewFlag = 1 << 5;

bool true_flag(QPDFObjectHandle value) { return value.isBool() && value.getBoolValue(); }

// An entry of the parent tree that cannot be read is no element: the content
// it stands for counts as outside the structure, and the rest of the file is
// checked.
bool is_readable_dictionary(QPDFObjectHandle object) {
  try {
    return object.isDictionary();
  } catch (const std::exception&) {
    return false;
  }
}

bool not_blank(QPDFObjectHandle text) {
  return text.isString() && !trim_unicode_white_space(display_text(text.getUTF8Value())).empty();
}

std::string subtype_of(QPDFObjectHandle annotation) {
  auto subtype = annotation.getKeyIfDict("/Subtype");
  return subtype.isName() ? subtype.getName().substr(1) : std::string();
}

class FactReader {
 public:
  FactReader(QPDF& pdf, const PageMeasured& measured) : pdf_(pdf), root_(pdf.getRoot()), measured_(measured) {}

  PdfFacts read() {
    read_catalog();
    auto pages = QPDFPageDocumentHelper(pdf_).getAllPages();
    for (std::size_t index = 0; index < pages.size(); ++index)
      page_numbers_[pages[index].getObjectHandle().getObjGen()] = index;
    // The content is read first: how much of it there is decides whether
    // the pages' text is extracted too, which goes on beside the rest.
    for (auto& page : pages) measured_(content_.prepare(page));
    if (facts_.has_structure_tree) {
      auto structure = read_structure(tree_root_, page_numbers_);
      facts_.elements = std::move(structure.elements);
      facts_.role_map_faults = std::move(structure.role_map_faults);
      facts_.structure_cut_short = structure.cut_short;
      element_index_ = std::move(structure.index_of);
    }
    for (std::size_t index = 0; index < pages.size(); ++index) read_page(pages[index], index);
    return std::move(facts_);
  }

 private:
  void read_catalog() {
    auto mark_info = root_.getKeyIfDict("/MarkInfo");
    facts_.marked = true_flag(mark_info.getKeyIfDict("/Marked"));
    facts_.suspects = true_flag(mark_info.getKeyIfDict("/Suspects"));
    tree_root_ = root_.getKeyIfDict("/StructTreeRoot");
    facts_.has_structure_tree = tree_root_.isDictionary();
    role_map_ = tree_root_.getKeyIfDict("/RoleMap");
    parent_tree_ = ParentTree(tree_root_.getKeyIfDict("/ParentTree"));
    auto language = root_.getKeyIfDict("/Lang");
    if (language.isString()) facts_.language = display_text(language.getUTF8Value());
    facts_.display_doc_title = true_flag(root_.getKeyIfDict("/ViewerPreferences").getKeyIfDict("/DisplayDocTitle"));
    facts_.has_outline = root_.getKeyIfDict("/Outlines").getKeyIfDict("/First").isDictionary();
    read_metadata(root_.getKeyIfDict("/Metadata"));
  }

  void read_metadata(QPDFObjectHandle stream) {
    if (!stream.isStream()) return;
    auto data = decode_stream(stream, kMaxXmpBytes);
    facts_.xmp_too_large = !data.complete;
    if (data.complete) facts_.xmp = std::move(data.bytes);
  }

  void read_page(QPDFPageObjectHelper& page, std::size_t index) {
    PageFacts page_facts;
    auto annotations = page.getAnnotations();
    page_facts.has_annotations = !annotations.empty();
    page_facts.structure_tab_order = page.getObjectHandle().getKeyIfDict("/Tabs").isNameAndEquals("/S");
    for (auto annotation : annotations) {
      facts_.annotations.push_back(read_annotation(annotation.getObjectHandle(), index));
    }
    auto content = content_.scan(page, [this](QPDFObjectHandle owner) { return content_owners(owner); });
    page_facts.content_complete = content.complete;
    page_facts.untagged_operations = content.untagged_operations;
    page_facts.artifacts_in_tagged = content.artifacts_in_tagged;
    page_facts.tagged_in_artifacts = content.tagged_in_artifacts;
    page_facts.uses = std::move(content.uses);
    for (const auto& [font, visible] : content.text_fonts) note_font(font, visible, index);
    facts_.pages.push_back(std::move(page_facts));
  }

  // A font is described on the first page that shows text with it; it counts
  // as visible when any page shows visible text with it.
  void note_font(QPDFObjectHandle font, bool visible, std::size_t page) {
    std::size_t place = facts_.fonts.size();
    if (font.isIndirect()) place = fonts_seen_.emplace(font.getObjGen(), place).first->second;
    if (place == facts_.fonts.size()) {
      facts_.fonts.push_back(describe_font(font, page));
      facts_.fonts.back().only_invisible = true;
    }
    if (visible) facts_.fonts[place].only_invisible = false;
  }

  Annotation read_annotation(QPDFObjectHandle object, std::size_t page) {
    Annotation annotation;
    annotation.subtype = subtype_of(object);
    annotation.page = page;
    annotation.has_contents = not_blank(object.getKeyIfDict("/Contents"));
    auto flags = object.getKeyIfDict("/F");
    annotation.hidden = flags.isInteger() && (flags.getIntValue() & (kHiddenFlag | kNoViewFlag)) != 0;
    auto parent = parent_element(object);
    if (parent.isDictionary()) {
      annotation.parent_type = standard_type(parent, role_map_);
      annotation.parent = element_of(parent);
    }
    return annotation;
  }

  std::optional<std::size_t> element_of(QPDFObjectHandle element) const {
    if (!element.isIndirect()) return std::nullopt;
    const auto found = element_index_.find(element.getObjGen());
    if (found == element_index_.end()) return std::nullopt;
    return found->second;
  }

  // The parent tree's entry under an object's `key` (StructParent of an
  // annotation, StructParents of a page or form).
  QPDFObjectHandle parent_tree_entry(QPDFObjectHandle owner, const char* key) {
    auto number = owner.getKeyIfDict(key);
    if (!number.isInteger()) return QPDFObjectHandle::newNull();
    return parent_tree_.find(number.getIntValue());
  }

  QPDFObjectHandle parent_element(QPDFObjectHandle annotation) {
    auto element = parent_tree_entry(annotation, "/StructParent");
    return is_readable_dictionary(element) ? element : QPDFObjectHandle::newNull();
  }

  // A page's (or form's) entry is an array of structure elements by MCID.
  std::vector<ContentOwner> content_owners(QPDFObjectHandle owner) {
    std::vector<ContentOwner> owners;
    auto elements = parent_tree_entry(owner, "/StructParents");
    if (!elements.isArray()) return owners;
    for (auto element : elements.aitems()) {
      const bool known = is_readable_dictionary(element);
      owners.push_back({known, known ? element_of(element) : std::nullopt});
    }
    return owners;
  }

  QPDF& pdf_;
  QPDFObjectHandle root_;
  QPDFObjectHandle tree_root_;
  QPDFObjectHandle role_map_;
  ParentTree parent_tree_;
  PageNumbers page_numbers_;
  std::map<QPDFObjGen, std::size_t> element_index_;
  std::map<QPDFObjGen, std::size_t> fonts_seen_;  // → place in facts_.fonts
  const PageMeasured& measured_;
  DocumentContent content_;
  PdfFacts facts_;
};

// A file encrypted with an empty user password opens in every reader; it is
// checked like any other, and whether it lets assistive technology read it
// is one of the facts.
void read_encryption(QPDF& pdf, PdfFacts& facts) {
  facts.encrypted = pdf.isEncrypted();
  if (!facts.encrypted) return;
  facts.has_permissions = pdf.getTrailer().getKeyIfDict("/Encrypt").getKeyIfDict("/P").isInteger();
  facts.permits_accessibility = pdf.allowAccessibility();
}

}  // namespace

Result<PdfFacts> read_pdf_facts(std::string_view bytes, const PageMeasured& measured) {
  if (bytes.empty()) return fail("plik jest pusty");
  if (bytes.substr(0, kHeaderWindow).find("%PDF-") == std::string_view::npos) {
    return fail("to nie jest plik PDF");
  }
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // A damaged file is reported, not guessed at: what a repaired reading
    // shows is not what the user's readers will show.
    pdf.setAttemptRecovery(false);
    pdf.processMemoryFile("PDF", bytes.data(), bytes.size());
    auto facts = FactReader(pdf, measured).read();
    read_encryption(pdf, facts);
    return facts;
  } catch (const QPDFExc& error) {
    // Only a file that needs a password to open stays closed.
    if (error.getErrorCode() == qpdf_e_password) return fail("plik PDF jest zaszyfrowany hasłem");
    return fail("plik PDF jest uszkodzony");
  } catch (const std::exception&) {
    return fail("plik PDF jest uszkodzony");
  }
}

}  // namespace orvelle::pdf_check
