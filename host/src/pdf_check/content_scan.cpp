#include "pdf_check/content_scan.hpp"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "pdf_check/stream_data.hpp"

namespace orvelle::pdf_check {
namespace {

using Kind = ContentEvent::Kind;

// Forms inside forms deeper than this are left unread.
constexpr std::size_t kMaxFormDepth = 8;

// The text rendering mode that paints nothing.
constexpr long long kInvisibleText = 3;

// Content that cannot be measured (forms drawing each other without end).
constexpr std::size_t kUnbounded = SIZE_MAX;

std::size_t added(std::size_t a, std::size_t b) { return a > kUnbounded - b ? kUnbounded : a + b; }

// A form given as a page is its own content, as qpdf reads it.
QPDFObjectHandle page_contents(QPDFPageObjectHelper& page) {
  auto object = page.getObjectHandle();
  return object.isFormXObject() ? object : object.getKey("/Contents");
}

bool is_form(QPDFObjectHandle xobject) {
  return xobject.isStream() && xobject.getDict().getKeyIfDict("/Subtype").isNameAndEquals("/Form");
}

// The resources a form's content uses: its own, else those of whatever draws it.
QPDFObjectHandle form_resources(QPDFObjectHandle form, QPDFObjectHandle drawer_resources) {
  auto own = form.getDict().getKeyIfDict("/Resources");
  return own.isDictionary() ? own : drawer_resources;
}

// Where content stands: what the marked content around it makes of it.
struct Marking {
  bool tagged = false;    // inside marked content that the structure tree knows by its MCID
  bool artifact = false;  // inside an artifact
  std::optional<std::size_t> element;
  const std::string* language = nullptr;  // the Lang of the innermost marked content that has one
};

// Shared by a page's scanner and the scanners of the forms it draws. Each
// form is played once per page: a form drawn many times (or drawing itself)
// costs one playing, not one per use.
struct PageScan {
  DocumentContent& content;
  const ContentOwners& owners;
  PageContent findings;
  std::map<QPDFObjGen, std::size_t> fonts_seen;  // → place in findings.text_fonts
  std::set<QPDFObjGen> forms_played;
  std::set<std::tuple<std::size_t, bool, bool, const std::string*>> uses_seen;
  std::deque<std::string> languages;  // of property lists named in resources; the markings point here
};

class ContentScanner {
 public:
  ContentScanner(QPDFObjectHandle owner, QPDFObjectHandle resources, Marking marking, long long render_mode,
                 std::size_t form_depth, PageScan& scan)
      : resources_(resources),
        owners_(scan.owners(owner)),
        marks_{marking},
        render_modes_{render_mode},
        form_depth_(form_depth),
        scan_(scan) {}

  void play(const ContentEvents& events) {
    if (!events.complete) scan_.findings.complete = false;
    for (const auto& event : events.events) handle(event, events);
  }

 private:
  void handle(const ContentEvent& event, const ContentEvents& events) {
    switch (event.kind) {
      case Kind::BeginMarked:
        begin_marked(events.marks[static_cast<std::size_t>(event.detail)]);
        break;
      case Kind::EndMarked:
        // The marking the scanner began with is not this content's to end.
        if (marks_.size() > 1) marks_.pop_back();
        break;
      case Kind::SetFont:
        font_name_ = &events.names[static_cast<std::size_t>(event.detail)];
        font_ = resource("/Font", *font_name_);
        break;
      case Kind::SetRenderMode:
        render_modes_.back() = event.detail;
        break;
      case Kind::Save:
        render_modes_.push_back(render_modes_.back());
        break;
      case Kind::Restore:
        if (render_modes_.size() > 1) render_modes_.pop_back();
        break;
      case Kind::DrawXObject:
        draw_xobject(resource("/XObject", events.names[static_cast<std::size_t>(event.detail)]));
        break;
      case Kind::ShowText:
        note_painting(event.detail);
        note_font();
        note_use(true, false);
        break;
      case Kind::Paint:
        note_painting(event.detail);
        break;
      case Kind::PaintInlineImage:
        note_painting(event.detail);
        note_use(false, true);
        break;
    }
  }

  // Content belongs to the structure when it is inside marked content whose
  // MCID the parent tree knows; an Artifact is outside it on purpose. Either
  // covers everything nested. Tagged content inside an artifact is hidden
  // from assistive technology, and an artifact inside tagged content cuts a
  // piece out of it: both are counted.
  void begin_marked(const MarkedContentStart& start) {
    const auto& outer = marks_.back();
    Marking marking = outer;
    const bool artifact = start.tag == "/Artifact";
    const auto named =
        start.properties_name.empty() ? QPDFObjectHandle::newNull() : resource("/Properties", start.properties_name);
    const auto id = artifact ? std::nullopt : content_id(start, named);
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
    if (const auto* language = language_of(start, named)) marking.language = language;
    marks_.push_back(marking);
  }

  static std::optional<long long> content_id(const MarkedContentStart& start, QPDFObjectHandle named) {
    if (start.properties_name.empty()) return start.content_id;
    auto id = named.getKeyIfDict("/MCID");
    if (!id.isInteger()) return std::nullopt;
    return id.getIntValue();
  }

  const std::string* language_of(const MarkedContentStart& start, QPDFObjectHandle named) {
    if (start.properties_name.empty()) return start.language ? &*start.language : nullptr;
    auto language = named.getKeyIfDict("/Lang");
    if (!language.isString()) return nullptr;
    return &scan_.languages.emplace_back(language.getUTF8Value());
  }

  QPDFObjectHandle resource(const std::string& category, const std::string& name) {
    return resources_.getKeyIfDict(category).getKeyIfDict(name);
  }

  void note_painting(long long operations) {
    const auto& marking = marks_.back();
    if (!marking.tagged && !marking.artifact) {
      scan_.findings.untagged_operations += static_cast<std::size_t>(operations);
    }
  }

  // What the structure's own content shows, element by element.
  void note_use(bool text, bool image) {
    const auto& marking = marks_.back();
    if (!marking.tagged) return;
    const auto key = std::make_tuple(marking.element.value_or(SIZE_MAX), text, image, marking.language);
    if (!scan_.uses_seen.insert(key).second) return;
    std::optional<std::string> language;
    if (marking.language) language = *marking.language;
    scan_.findings.uses.push_back({marking.element, text, image, std::move(language)});
  }

  // Fonts are told apart by their objects; a font written straight into the
  // resources, by its name there.
  void note_font() {
    if (!font_.isDictionary()) return;
    const bool visible = render_modes_.back() != kInvisibleText;
    auto& fonts = scan_.findings.text_fonts;
    std::size_t place = fonts.size();
    if (font_.isIndirect()) {
      place = scan_.fonts_seen.emplace(font_.getObjGen(), place).first->second;
    } else {
      place = direct_fonts_seen_.emplace(*font_name_, place).first->second;
    }
    if (place == fonts.size()) fonts.push_back({font_, false});
    fonts[place].visible = fonts[place].visible || visible;
  }

  void draw_xobject(QPDFObjectHandle xobject) {
    if (!xobject.isStream()) return;
    if (xobject.getDict().getKeyIfDict("/Subtype").isNameAndEquals("/Image")) {
      note_painting(1);
      note_use(false, true);
      return;
    }
    if (!is_form(xobject) || form_depth_ >= kMaxFormDepth) return;
    if (!scan_.forms_played.insert(xobject.getObjGen()).second) return;
    ContentScanner form(xobject.getDict(), form_resources(xobject, resources_), marks_.back(), render_modes_.back(),
                        form_depth_ + 1, scan_);
    form.play(*scan_.content.events_of(xobject));
  }

  QPDFObjectHandle resources_;
  std::vector<ContentOwner> owners_;
  std::vector<Marking> marks_;           // the marked content open, innermost last, after what the scan began in
  std::vector<long long> render_modes_;  // the text rendering mode of each saved graphics state, current last
  std::size_t form_depth_;
  PageScan& scan_;
  QPDFObjectHandle font_;
  const std::string* font_name_ = nullptr;
  std::map<std::string, std::size_t> direct_fonts_seen_;
};

// The objects of a content: one stream, or each stream of an array; nothing
// when any of them is not an object of its own.
std::optional<std::vector<QPDFObjGen>> content_key(QPDFObjectHandle contents) {
  std::vector<QPDFObjGen> key;
  for (auto& stream : contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents}) {
    if (!stream.isIndirect()) return std::nullopt;
    key.push_back(stream.getObjGen());
  }
  return key;
}

}  // namespace

std::shared_ptr<const ContentEvents> DocumentContent::events_of(QPDFObjectHandle contents) {
  const auto key = content_key(contents);
  if (key) {
    const auto found = read_.find(*key);
    if (found != read_.end()) return found->second;
  }
  const auto decoded = decode_content(contents, bytes_left_);
  bytes_left_ -= decoded.bytes.size();
  auto events = std::make_shared<ContentEvents>(read_content_events(decoded.bytes));
  events->complete = decoded.complete;
  if (!decoded.complete) bytes_left_ = 0;
  if (key) read_.emplace(*key, events);
  return events;
}

std::size_t DocumentContent::drawn_bytes(QPDFObjectHandle contents, QPDFObjectHandle resources, std::size_t depth) {
  const auto events = events_of(contents);
  std::size_t total = events->complete ? events->bytes : kUnbounded;
  for (const auto& event : events->events) {
    if (event.kind != Kind::DrawXObject) continue;
    auto xobject =
        resources.getKeyIfDict("/XObject").getKeyIfDict(events->names[static_cast<std::size_t>(event.detail)]);
    if (!is_form(xobject)) continue;
    if (depth >= kMaxFormDepth) return kUnbounded;
    // A form is measured once; one that draws itself, however deep, has no
    // end a renderer would reach soon.
    const auto [measured, first] = form_drawn_bytes_.emplace(xobject.getObjGen(), kUnbounded);
    if (first) measured->second = drawn_bytes(xobject, form_resources(xobject, resources), depth + 1);
    total = added(total, measured->second);
  }
  return total;
}

std::size_t DocumentContent::prepare(QPDFPageObjectHelper& page) {
  return drawn_bytes(page_contents(page), page.getAttribute("/Resources", false), 0);
}

PageContent DocumentContent::scan(QPDFPageObjectHelper& page, const ContentOwners& owners) {
  PageScan scan{*this, owners, {}, {}, {}, {}, {}};
  ContentScanner scanner(page.getObjectHandle(), page.getAttribute("/Resources", false), Marking{}, 0, 0, scan);
  scanner.play(*events_of(page_contents(page)));
  return std::move(scan.findings);
}

}  // namespace orvelle::pdf_check
