#include "pdf_check/content_scan.hpp"

#include <cstdint>
#include <set>
#include <string>

namespace orvelle::pdf_check {
namespace {

// Forms inside forms deeper than this are left unread.
constexpr std::size_t kMaxFormDepth = 8;

bool is_text_showing(const std::string& op) { return op == "Tj" || op == "TJ" || op == "'" || op == "\""; }

bool is_painting(const std::string& op) {
  static const std::set<std::string> painting = {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "sh", "EI"};
  return is_text_showing(op) || painting.count(op) > 0;
}

// Content belongs to the structure when it is inside marked content whose
// MCID the parent tree knows; an Artifact is outside it on purpose. Either
// covers everything nested.
bool marks_content(QPDFObjectHandle tag, QPDFObjectHandle properties, const std::vector<bool>& known_ids) {
  if (tag.isNameAndEquals("/Artifact")) return true;
  auto id = properties.getKeyIfDict("/MCID");
  if (!id.isInteger() || id.getIntValue() < 0) return false;
  const auto index = static_cast<std::uint64_t>(id.getIntValue());
  return index < known_ids.size() && known_ids[index];
}

// Shared by a page's scanner and the scanners of the forms it draws. Each
// form is read once per page: a form drawn many times (or drawing itself)
// costs one parse, not one per use.
struct PageScan {
  const KnownContentIds& known_ids;
  PageContent findings;
  std::set<QPDFObjGen> fonts_seen;
  std::set<QPDFObjGen> forms_read;
};

class ContentScanner : public QPDFObjectHandle::ParserCallbacks {
 public:
  ContentScanner(QPDFObjectHandle owner, QPDFObjectHandle resources, bool inside_marked, std::size_t form_depth,
                 PageScan& scan)
      : resources_(resources),
        known_ids_(scan.known_ids(owner)),
        inherited_mark_(inside_marked),
        form_depth_(form_depth),
        scan_(scan) {}

  void handleObject(QPDFObjectHandle object) override {
    if (!object.isOperator()) {
      operands_.push_back(object);
      return;
    }
    handle_operator(object.getOperatorValue());
    operands_.clear();
  }

  void handleEOF() override {}

 private:
  void handle_operator(const std::string& op) {
    if (op == "BMC" || op == "BDC") {
      marks_.push_back(operands_.size() >= 1 && marks_content(operands_[0], properties_operand(), known_ids_));
    } else if (op == "EMC") {
      if (!marks_.empty()) marks_.pop_back();
    } else if (op == "Tf") {
      if (!operands_.empty() && operands_[0].isName()) font_ = resource("/Font", operands_[0].getName());
    } else if (op == "Do") {
      draw_xobject();
    } else if (is_painting(op)) {
      if (!inside_marked()) ++scan_.findings.untagged_operations;
      if (is_text_showing(op)) note_font();
    }
  }

  // The second operand of BDC: a dictionary, or the name of one in Properties.
  QPDFObjectHandle properties_operand() {
    if (operands_.size() < 2) return QPDFObjectHandle::newNull();
    if (operands_[1].isName()) return resource("/Properties", operands_[1].getName());
    return operands_[1];
  }

  QPDFObjectHandle resource(const std::string& category, const std::string& name) {
    return resources_.getKeyIfDict(category).getKeyIfDict(name);
  }

  bool inside_marked() const {
    if (inherited_mark_) return true;
    for (bool marked : marks_) {
      if (marked) return true;
    }
    return false;
  }

  void note_font() {
    if (!font_.isDictionary()) return;
    if (font_.isIndirect() && !scan_.fonts_seen.insert(font_.getObjGen()).second) return;
    scan_.findings.text_fonts.push_back(font_);
  }

  void draw_xobject() {
    if (operands_.empty() || !operands_[0].isName()) return;
    auto xobject = resource("/XObject", operands_[0].getName());
    if (!xobject.isStream()) return;
    auto dict = xobject.getDict();
    if (dict.getKeyIfDict("/Subtype").isNameAndEquals("/Image")) {
      if (!inside_marked()) ++scan_.findings.untagged_operations;
      return;
    }
    if (!dict.getKeyIfDict("/Subtype").isNameAndEquals("/Form") || form_depth_ >= kMaxFormDepth) return;
    if (xobject.isIndirect() && !scan_.forms_read.insert(xobject.getObjGen()).second) return;
    auto form_resources = dict.getKeyIfDict("/Resources");
    ContentScanner form(dict, form_resources.isDictionary() ? form_resources : resources_, inside_marked(),
                        form_depth_ + 1, scan_);
    QPDFObjectHandle::parseContentStream(xobject, &form);
  }

  QPDFObjectHandle resources_;
  std::vector<bool> known_ids_;
  bool inherited_mark_;
  std::size_t form_depth_;
  PageScan& scan_;
  std::vector<QPDFObjectHandle> operands_;
  std::vector<bool> marks_;
  QPDFObjectHandle font_;
};

}  // namespace

PageContent scan_page_content(QPDFPageObjectHelper& page, const KnownContentIds& known_ids) {
  PageScan scan{known_ids, {}, {}, {}};
  ContentScanner scanner(page.getObjectHandle(), page.getAttribute("/Resources", false), false, 0, scan);
  page.parseContents(&scanner);
  return std::move(scan.findings);
}

}  // namespace orvelle::pdf_check
