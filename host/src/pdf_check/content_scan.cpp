#include "pdf_check/content_scan.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "pdf_check/content_reader.hpp"

namespace orvelle::pdf_check {
namespace {

// Forms inside forms deeper than this are left unread.
constexpr std::size_t kMaxFormDepth = 8;

// The text rendering mode that paints nothing.
constexpr long long kInvisibleText = 3;

// What an operator means to the scan.
enum class Action {
  BeginMarked,
  EndMarked,
  SetFont,
  SetRenderMode,
  Save,
  Restore,
  DrawXObject,
  ShowText,
  Paint,
  PaintInlineImage,
  None
};

constexpr std::pair<std::string_view, Action> kActions[] = {
    {"BMC", Action::BeginMarked},
    {"BDC", Action::BeginMarked},
    {"EMC", Action::EndMarked},
    {"Tf", Action::SetFont},
    {"Tr", Action::SetRenderMode},
    {"q", Action::Save},
    {"Q", Action::Restore},
    {"Do", Action::DrawXObject},
    {"Tj", Action::ShowText},
    {"TJ", Action::ShowText},
    {"'", Action::ShowText},
    {"\"", Action::ShowText},
    {"S", Action::Paint},
    {"s", Action::Paint},
    {"f", Action::Paint},
    {"F", Action::Paint},
    {"f*", Action::Paint},
    {"B", Action::Paint},
    {"B*", Action::Paint},
    {"b", Action::Paint},
    {"b*", Action::Paint},
    {"sh", Action::Paint},
    {"EI", Action::PaintInlineImage},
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

// Where content stands: what the marked content around it makes of it.
struct Marking {
  bool tagged = false;    // inside marked content that the structure tree knows by its MCID
  bool artifact = false;  // inside an artifact
  std::optional<std::size_t> element;
  std::optional<std::string> language;
};

// Shared by a page's scanner and the scanners of the forms it draws. Each
// form is read once per page: a form drawn many times (or drawing itself)
// costs one reading, not one per use.
struct PageScan {
  const ContentOwners& owners;
  PageContent findings;
  std::map<QPDFObjGen, std::size_t> fonts_seen;  // → place in findings.text_fonts
  std::set<QPDFObjGen> forms_read;
  std::set<std::tuple<std::size_t, bool, bool, bool, std::string>> uses_seen;
};

class ContentScanner {
 public:
  ContentScanner(QPDFObjectHandle owner, QPDFObjectHandle resources, Marking marking, long long render_mode,
                 std::size_t form_depth, PageScan& scan)
      : resources_(resources),
        owners_(scan.owners(owner)),
        marks_{std::move(marking)},
        render_modes_{render_mode},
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
        begin_marked(operands);
        break;
      case Action::EndMarked:
        // The marking the scanner began with is not this content's to end.
        if (marks_.size() > 1) marks_.pop_back();
        break;
      case Action::SetFont:
        if (is_name_at(operands, 0)) set_font(operands[0].name);
        break;
      case Action::SetRenderMode:
        if (!operands.empty() && operands[0].kind == Operand::Kind::Integer) render_modes_.back() = operands[0].integer;
        break;
      case Action::Save:
        render_modes_.push_back(render_modes_.back());
        break;
      case Action::Restore:
        if (render_modes_.size() > 1) render_modes_.pop_back();
        break;
      case Action::DrawXObject:
        if (is_name_at(operands, 0)) draw_xobject(resource("/XObject", operands[0].name));
        break;
      case Action::ShowText:
        note_painting();
        note_font();
        note_use(true, false);
        break;
      case Action::Paint:
        note_painting();
        break;
      case Action::PaintInlineImage:
        note_painting();
        note_use(false, true);
        break;
      case Action::None:
        break;
    }
  }

  // Content belongs to the structure when it is inside marked content whose
  // MCID the parent tree knows; an Artifact is outside it on purpose. Either
  // covers everything nested. Tagged content inside an artifact is hidden
  // from assistive technology, and an artifact inside tagged content cuts a
  // piece out of it: both are counted.
  void begin_marked(const std::vector<Operand>& operands) {
    const auto& outer = marks_.back();
    Marking marking = outer;
    const bool artifact = is_name_at(operands, 0) && operands[0].name == "/Artifact";
    const auto id = artifact ? std::nullopt : content_id(operands);
    if (artifact && outer.tagged) ++scan_.findings.artifacts_in_tagged;
    if (id && outer.artifact) ++scan_.findings.tagged_in_artifacts;
    marking.artifact = outer.artifact || artifact;
    if (artifact) {
      marking.tagged = false;
      marking.element.reset();
    }
    if (id && *id >= 0 && static_cast<std::uint64_t>(*id) < owners_.size() &&
        owners_[static_cast<std::size_t>(*id)].known) {
      marking.tagged = !marking.artifact;
      marking.element = owners_[static_cast<std::size_t>(*id)].element;
    }
    if (auto language = language_of(operands)) marking.language = std::move(language);
    marks_.push_back(std::move(marking));
  }

  // The property list of BDC's second operand: a dictionary, or the name of
  // one in Properties.
  QPDFObjectHandle named_properties(const std::vector<Operand>& operands) {
    if (!is_name_at(operands, 1)) return QPDFObjectHandle::newNull();
    return resource("/Properties", operands[1].name);
  }

  std::optional<long long> content_id(const std::vector<Operand>& operands) {
    if (operands.size() < 2) return std::nullopt;
    if (!is_name_at(operands, 1)) return operands[1].content_id;
    auto id = named_properties(operands).getKeyIfDict("/MCID");
    if (!id.isInteger()) return std::nullopt;
    return id.getIntValue();
  }

  std::optional<std::string> language_of(const std::vector<Operand>& operands) {
    if (operands.size() < 2) return std::nullopt;
    if (!is_name_at(operands, 1)) return operands[1].language;
    auto language = named_properties(operands).getKeyIfDict("/Lang");
    if (!language.isString()) return std::nullopt;
    return language.getUTF8Value();
  }

  QPDFObjectHandle resource(const std::string& category, const std::string& name) {
    return resources_.getKeyIfDict(category).getKeyIfDict(name);
  }

  void note_painting() {
    const auto& marking = marks_.back();
    if (!marking.tagged && !marking.artifact) ++scan_.findings.untagged_operations;
  }

  // What the structure's own content shows, element by element.
  void note_use(bool text, bool image) {
    const auto& marking = marks_.back();
    if (!marking.tagged) return;
    const auto element = marking.element.value_or(SIZE_MAX);
    const auto key =
        std::make_tuple(element, text, image, marking.language.has_value(), marking.language.value_or(std::string()));
    if (!scan_.uses_seen.insert(key).second) return;
    scan_.findings.uses.push_back({marking.element, text, image, marking.language});
  }

  void set_font(const std::string& name) {
    font_ = resource("/Font", name);
    font_name_ = name;
  }

  // Fonts are told apart by their objects; a font written straight into the
  // resources, by its name there.
  void note_font() {
    if (!font_.isDictionary()) return;
    const bool visible = render_modes_.back() != kInvisibleText;
    std::size_t place = scan_.findings.text_fonts.size();
    if (font_.isIndirect()) {
      place = scan_.fonts_seen.emplace(font_.getObjGen(), place).first->second;
    } else {
      place = direct_fonts_seen_.emplace(font_name_, place).first->second;
    }
    if (place == scan_.findings.text_fonts.size()) scan_.findings.text_fonts.push_back({font_, false});
    scan_.findings.text_fonts[place].visible = scan_.findings.text_fonts[place].visible || visible;
  }

  void draw_xobject(QPDFObjectHandle xobject) {
    if (!xobject.isStream()) return;
    auto dict = xobject.getDict();
    if (dict.getKeyIfDict("/Subtype").isNameAndEquals("/Image")) {
      note_painting();
      note_use(false, true);
      return;
    }
    if (!dict.getKeyIfDict("/Subtype").isNameAndEquals("/Form") || form_depth_ >= kMaxFormDepth) return;
    if (xobject.isIndirect() && !scan_.forms_read.insert(xobject.getObjGen()).second) return;
    auto form_resources = dict.getKeyIfDict("/Resources");
    ContentScanner form(dict, form_resources.isDictionary() ? form_resources : resources_, marks_.back(),
                        render_modes_.back(), form_depth_ + 1, scan_);
    form.scan(xobject);
  }

  QPDFObjectHandle resources_;
  std::vector<ContentOwner> owners_;
  std::vector<Marking> marks_;           // the marked content open, innermost last, after what the scan began in
  std::vector<long long> render_modes_;  // the text rendering mode of each saved graphics state, current last
  std::size_t form_depth_;
  PageScan& scan_;
  QPDFObjectHandle font_;
  std::string font_name_;
  std::map<std::string, std::size_t> direct_fonts_seen_;
};

}  // namespace

PageContent scan_page_content(QPDFPageObjectHelper& page, const ContentOwners& owners) {
  PageScan scan{owners, {}, {}, {}, {}};
  auto object = page.getObjectHandle();
  ContentScanner scanner(object, page.getAttribute("/Resources", false), Marking{}, 0, 0, scan);
  // A form given as a page is its own content, as qpdf reads it.
  scanner.scan(object.isFormXObject() ? object : object.getKey("/Contents"));
  return std::move(scan.findings);
}

}  // namespace orvelle::pdf_check
