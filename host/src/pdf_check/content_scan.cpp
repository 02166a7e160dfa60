#include "pdf_check/content_scan.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "pdf_check/content_reader.hpp"

namespace orvelle::pdf_check {
namespace {

// Forms inside forms deeper than this are left unread.
constexpr std::size_t kMaxFormDepth = 8;

// What an operator means to the scan.
enum class Action { BeginMarked, EndMarked, SetFont, DrawXObject, ShowText, Paint, None };

constexpr std::pair<std::string_view, Action> kActions[] = {
    {"BMC", Action::BeginMarked}, {"BDC", Action::BeginMarked}, {"EMC", Action::EndMarked}, {"Tf", Action::SetFont},
    {"Do", Action::DrawXObject},  {"Tj", Action::ShowText},     {"TJ", Action::ShowText},   {"'", Action::ShowText},
    {"\"", Action::ShowText},     {"S", Action::Paint},         {"s", Action::Paint},       {"f", Action::Paint},
    {"F", Action::Paint},         {"f*", Action::Paint},        {"B", Action::Paint},       {"B*", Action::Paint},
    {"b", Action::Paint},         {"b*", Action::Paint},        {"sh", Action::Paint},      {"EI", Action::Paint},
};

Action action_of(std::string_view op) {
  for (const auto& [name, action] : kActions) {
    if (name == op) return action;
  }
  return Action::None;
}

bool is_name_at(const std::vector<Operand>& operands, std::size_t index) {
  return operands.size() > index && operands[index].kind == Operand::Kind::Name;
}

// Shared by a page's scanner and the scanners of the forms it draws. Each
// form is read once per page: a form drawn many times (or drawing itself)
// costs one reading, not one per use.
struct PageScan {
  const KnownContentIds& known_ids;
  PageContent findings;
  std::set<QPDFObjGen> fonts_seen;
  std::set<QPDFObjGen> forms_read;
};

class ContentScanner {
 public:
  ContentScanner(QPDFObjectHandle owner, QPDFObjectHandle resources, bool inside_marked, std::size_t form_depth,
                 PageScan& scan)
      : resources_(resources),
        known_ids_(scan.known_ids(owner)),
        inherited_mark_(inside_marked),
        form_depth_(form_depth),
        scan_(scan) {}

  void scan(QPDFObjectHandle contents) {
    ContentReader reader(contents);
    while (reader.next_operator()) handle_operator(reader.op(), reader.operands());
  }

 private:
  void handle_operator(const std::string& op, const std::vector<Operand>& operands) {
    switch (action_of(op)) {
      case Action::BeginMarked:
        marks_.push_back(marks_content(operands));
        if (marks_.back()) ++marked_depth_;
        break;
      case Action::EndMarked:
        if (marks_.empty()) break;
        if (marks_.back()) --marked_depth_;
        marks_.pop_back();
        break;
      case Action::SetFont:
        if (is_name_at(operands, 0)) font_ = resource("/Font", operands[0].name);
        break;
      case Action::DrawXObject:
        if (is_name_at(operands, 0)) draw_xobject(resource("/XObject", operands[0].name));
        break;
      case Action::ShowText:
        note_painting();
        note_font();
        break;
      case Action::Paint:
        note_painting();
        break;
      case Action::None:
        break;
    }
  }

  // Content belongs to the structure when it is inside marked content whose
  // MCID the parent tree knows; an Artifact is outside it on purpose. Either
  // covers everything nested.
  bool marks_content(const std::vector<Operand>& operands) {
    if (operands.empty()) return false;
    if (is_name_at(operands, 0) && operands[0].name == "/Artifact") return true;
    const auto id = content_id(operands);
    if (!id || *id < 0) return false;
    const auto index = static_cast<std::uint64_t>(*id);
    return index < known_ids_.size() && known_ids_[index];
  }

  // The MCID of BDC's second operand: a dictionary, or the name of one in Properties.
  std::optional<long long> content_id(const std::vector<Operand>& operands) {
    if (operands.size() < 2) return std::nullopt;
    if (!is_name_at(operands, 1)) return operands[1].content_id;
    auto id = resource("/Properties", operands[1].name).getKeyIfDict("/MCID");
    if (!id.isInteger()) return std::nullopt;
    return id.getIntValue();
  }

  QPDFObjectHandle resource(const std::string& category, const std::string& name) {
    return resources_.getKeyIfDict(category).getKeyIfDict(name);
  }

  bool inside_marked() const { return inherited_mark_ || marked_depth_ > 0; }

  void note_painting() {
    if (!inside_marked()) ++scan_.findings.untagged_operations;
  }

  void note_font() {
    if (!font_.isDictionary()) return;
    if (font_.isIndirect() && !scan_.fonts_seen.insert(font_.getObjGen()).second) return;
    scan_.findings.text_fonts.push_back(font_);
  }

  void draw_xobject(QPDFObjectHandle xobject) {
    if (!xobject.isStream()) return;
    auto dict = xobject.getDict();
    if (dict.getKeyIfDict("/Subtype").isNameAndEquals("/Image")) {
      note_painting();
      return;
    }
    if (!dict.getKeyIfDict("/Subtype").isNameAndEquals("/Form") || form_depth_ >= kMaxFormDepth) return;
    if (xobject.isIndirect() && !scan_.forms_read.insert(xobject.getObjGen()).second) return;
    auto form_resources = dict.getKeyIfDict("/Resources");
    ContentScanner form(dict, form_resources.isDictionary() ? form_resources : resources_, inside_marked(),
                        form_depth_ + 1, scan_);
    form.scan(xobject);
  }

  QPDFObjectHandle resources_;
  std::vector<bool> known_ids_;
  bool inherited_mark_;
  std::size_t form_depth_;
  PageScan& scan_;
  std::vector<bool> marks_;       // the marked content open, innermost last: whether each marks content
  std::size_t marked_depth_ = 0;  // how many of them do
  QPDFObjectHandle font_;
};

}  // namespace

PageContent scan_page_content(QPDFPageObjectHelper& page, const KnownContentIds& known_ids) {
  PageScan scan{known_ids, {}, {}, {}};
  auto object = page.getObjectHandle();
  ContentScanner scanner(object, page.getAttribute("/Resources", false), false, 0, scan);
  // A form given as a page is its own content, as qpdf reads it.
  scanner.scan(object.isFormXObject() ? object : object.getKey("/Contents"));
  return std::move(scan.findings);
}

}  // namespace orvelle::pdf_check
