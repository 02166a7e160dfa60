/*
 * Reads with qpdf the facts the checks work from: catalog entries, structure elements, link
 * annotations, tab order, untagged content and fonts. read_pdf_facts refuses empty, non-PDF,
 * encrypted and damaged input before FactReader walks the document. FactReader reads the catalog
 * first, because the structure tree root it stores is needed for the elements, link parents and
 * marked-content lookups. It then numbers the pages, reads the structure, and reads each page in
 * order.
 */
#include "pdf_check/pdf_facts.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFNumberTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>

#include "common/utf8.hpp"
#include "pdf_check/content_scan.hpp"
#include "pdf_check/font_facts.hpp"
#include "pdf_check/structure_tree.hpp"

namespace orvelle::pdf_check {
namespace {

// The header may follow a little junk, as readers allow.
constexpr std::size_t kHeaderWindow = 1024;

// Annotation flags that keep an annotation from being seen.
constexpr int kHiddenFlag = 1 << 1;
// Bits 2 (Hidden) and 6 (NoView) of an annotation's F flags; either one keeps a link from being
// seen.
constexpr int kNoViewFlag = 1 << 5;

// A missing or non-boolean value counts as false.
bool true_flag(QPDFObjectHandle value) { return value.isBool() && value.getBoolValue(); }

std::optional<std::string> stream_text(QPDFObjectHandle stream) {
  if (!stream.isStream()) return std::nullopt;
  auto data = stream.getStreamData(qpdf_dl_generalized);
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

bool not_blank(QPDFObjectHandle text) {
  // A non-string is blank, and so is a string whose display text is only Unicode white space.
  return text.isString() && !trim_unicode_white_space(display_text(text.getUTF8Value())).empty();
}

class FactReader {
 public:
  explicit FactReader(QPDF& pdf) : pdf_(pdf), root_(pdf.getRoot()) {}

  PdfFacts read() {
    read_catalog();
    auto pages = QPDFPageDocumentHelper(pdf_).getAllPages();
    // Pages are keyed by object number and generation, so structure elements can name the page
    // they point to.
    for (std::size_t index = 0; index < pages.size(); ++index)
      page_numbers_[pages[index].getObjectHandle().getObjGen()] = index;
    // Runs after the numbering above, because the elements take their pages from it.
    if (facts_.has_structure_tree) facts_.elements = read_structure_elements(tree_root_, page_numbers_);
    for (std::size_t index = 0; index < pages.size(); ++index) read_page(pages[index], index);
    return std::move(facts_);
  }

 private:
  void read_catalog() {
    facts_.marked = true_flag(root_.getKeyIfDict("/MarkInfo").getKeyIfDict("/Marked"));
    tree_root_ = root_.getKeyIfDict("/StructTreeRoot");
    facts_.has_structure_tree = tree_root_.isDictionary();
    auto language = root_.getKeyIfDict("/Lang");
    if (language.isString()) facts_.language = display_text(language.getUTF8Value());
    facts_.display_doc_title = true_flag(root_.getKeyIfDict("/ViewerPreferences").getKeyIfDict("/DisplayDocTitle"));
    facts_.xmp = stream_text(root_.getKeyIfDict("/Metadata"));
  }

  void read_page(QPDFPageObjectHelper& page, std::size_t index) {
    PageFacts page_facts;
    auto annotations = page.getAnnotations();
    page_facts.has_annotations = !annotations.empty();
    page_facts.structure_tab_order = page.getObjectHandle().getKeyIfDict("/Tabs").isNameAndEquals("/S");
    for (auto annotation : annotations) {
      if (annotation.getSubtype() == "/Link") facts_.links.push_back(read_link(annotation.getObjectHandle(), index));
    }
    auto content = scan_page_content(page, [this](QPDFObjectHandle owner) { return known_content_ids(owner); });
    page_facts.untagged_operations = content.untagged_operations;
    for (const auto& font : content.text_fonts) {
      // An indirect font is described once, on the first page that uses it. A direct font has no
      // object number and is described each time it is met.
      if (!font.isIndirect() || fonts_seen_.insert(font.getObjGen()).second) {
        facts_.fonts.push_back(describe_font(font, index));
      }
    }
    facts_.pages.push_back(page_facts);
  }

  LinkAnnotation read_link(QPDFObjectHandle annotation, std::size_t page) {
    LinkAnnotation link;
    link.page = page;
    link.has_contents = not_blank(annotation.getKeyIfDict("/Contents"));
    auto flags = annotation.getKeyIfDict("/F");
    // A missing or non-integer F leaves the link shown.
    link.hidden = flags.isInteger() && (flags.getIntValue() & (kHiddenFlag | kNoViewFlag)) != 0;
    // The annotation's StructParent leads through the parent tree to its element. That element's
    // type, read through the RoleMap, must be Link.
    link.reaches_link_element =
        standard_type(parent_element(annotation), tree_root_.getKeyIfDict("/RoleMap")) == "Link";
    return link;
  }

  // The parent tree's entry under an object's `key` (StructParent of an
  // annotation, StructParents of a page or form).
  QPDFObjectHandle parent_tree_entry(QPDFObjectHandle owner, const char* key) {
    auto number = owner.getKeyIfDict(key);
    auto parent_tree = tree_root_.getKeyIfDict("/ParentTree");
    QPDFObjectHandle entry;
    // Without an integer key or a parent tree the result is null, the same as for a key the tree
    // lacks.
    if (!number.isInteger() || !parent_tree.isDictionary()) return QPDFObjectHandle::newNull();
    QPDFNumberTreeObjectHelper tree(parent_tree, pdf_, false);
    if (!tree.findObject(number.getIntValue(), entry)) return QPDFObjectHandle::newNull();
    return entry;
  }

  QPDFObjectHandle parent_element(QPDFObjectHandle annotation) {
    return parent_tree_entry(annotation, "/StructParent");
  }

  // A page's (or form's) entry is an array of structure elements by MCID.
  std::vector<bool> known_content_ids(QPDFObjectHandle owner) {
    std::vector<bool> known;
    auto elements = parent_tree_entry(owner, "/StructParents");
    if (!elements.isArray()) return known;
    // Index i stands for MCID i and is true when the parent tree gives an element for it. A
    // non-array entry gives an empty vector.
    for (auto element : elements.aitems()) known.push_back(element.isDictionary());
    return known;
  }

  QPDF& pdf_;
  QPDFObjectHandle root_;
  QPDFObjectHandle tree_root_;
  PageNumbers page_numbers_;
  std::set<QPDFObjGen> fonts_seen_;
  PdfFacts facts_;
};

}  // namespace

Result<PdfFacts> read_pdf_facts(std::string_view bytes) {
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
    // An encrypted file that opened without a password is still refused.
    if (pdf.isEncrypted()) return fail("plik PDF jest zaszyfrowany");
    return FactReader(pdf).read();
  } catch (const QPDFExc& error) {
    // A file that needs a password throws qpdf_e_password and is reported as encrypted. Any other
    // qpdf error or exception is reported as damage.
    if (error.getErrorCode() == qpdf_e_password) return fail("plik PDF jest zaszyfrowany");
    return fail("plik PDF jest uszkodzony");
  } catch (const std::exception&) {
    return fail("plik PDF jest uszkodzony");
  }
}

}  // namespace orvelle::pdf_check
