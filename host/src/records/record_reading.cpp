#include "records/record_reading.hpp"

#include <charconv>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "json/json_reader.hpp"

namespace orvelle {
namespace {

// What a value is read into. The first five are records, the next three
// lists, the rest single values; `StringEntry` is one entry of a string list.
enum class Shape : std::uint8_t {
  Project,
  Metadata,
  Block,
  ExportPayload,
  SaveHtmlPayload,
  Blocks,
  Strings,
  Rows,
  String,
  StringEntry,
  Bool,
  U8,
};

bool is_record(Shape shape) { return shape <= Shape::SaveHtmlPayload; }
bool is_list(Shape shape) { return shape >= Shape::Blocks && shape <= Shape::Rows; }

struct Member {
  std::string_view name;
  Shape shape;
};

struct RecordLayout {
  std::string_view name;
  const Member* members;
  std::size_t count;
  std::size_t required;  // the required members come first
};

constexpr Member kProjectMembers[] = {{"metadata", Shape::Metadata}, {"blocks", Shape::Blocks}};
constexpr Member kMetadataMembers[] = {{"title", Shape::String},  {"language", Shape::String},
                                       {"author", Shape::String}, {"subject", Shape::String},
                                       {"pdfUa", Shape::Bool},    {"pdfForms", Shape::Bool}};
constexpr Member kBlockMembers[] = {
    {"id", Shape::String},        {"type", Shape::String},     {"level", Shape::U8},        {"text", Shape::String},
    {"textAlign", Shape::String}, {"fontSizePt", Shape::U8},   {"items", Shape::Strings},   {"path", Shape::String},
    {"alt", Shape::String},       {"caption", Shape::String},  {"linkType", Shape::String}, {"address", Shape::String},
    {"noteText", Shape::String},  {"columns", Shape::Strings}, {"rows", Shape::Rows}};
constexpr Member kExportPayloadMembers[] = {{"html", Shape::String},          {"css", Shape::String},
                                            {"documentTitle", Shape::String}, {"pdfUa", Shape::Bool},
                                            {"pdfForms", Shape::Bool},        {"project", Shape::Project}};
constexpr Member kSaveHtmlPayloadMembers[] = {{"html", Shape::String}, {"suggestedFileName", Shape::String}};

RecordLayout layout_of(Shape shape) {
  switch (shape) {
    case Shape::Project:
      return {"Project", kProjectMembers, 2, 2};
    case Shape::Metadata:
      return {"Metadata", kMetadataMembers, 6, 6};
    case Shape::Block:
      return {"Block", kBlockMembers, 15, 2};
    case Shape::ExportPayload:
      return {"ExportPayload", kExportPayloadMembers, 6, 5};
    default:
      return {"SaveHtmlPayload", kSaveHtmlPayloadMembers, 2, 2};
  }
}

// Where member `index` of a record lives.
void* member_of(Shape record, void* target, std::size_t index) {
  switch (record) {
    case Shape::Project: {
      auto& project = *static_cast<Project*>(target);
      return index == 0 ? static_cast<void*>(&project.metadata) : &project.blocks;
    }
    case Shape::Metadata: {
      auto& metadata = *static_cast<Metadata*>(target);
      void* const members[] = {&metadata.title,   &metadata.language, &metadata.author,
                               &metadata.subject, &metadata.pdfUa,    &metadata.pdfForms};
      return members[index];
    }
    case Shape::Block: {
      auto& block = *static_cast<Block*>(target);
      void* const members[] = {&block.id,         &block.type,    &block.level,    &block.text,    &block.textAlign,
                               &block.fontSizePt, &block.items,   &block.path,     &block.alt,     &block.caption,
                               &block.linkType,   &block.address, &block.noteText, &block.columns, &block.rows};
      return members[index];
    }
    case Shape::ExportPayload: {
      auto& payload = *static_cast<ExportPayload*>(target);
      // The optional project exists from the moment its value begins.
      if (index == 5) return &payload.project.emplace();
      void* const members[] = {&payload.html, &payload.css, &payload.documentTitle, &payload.pdfUa, &payload.pdfForms};
      return members[index];
    }
    default: {
      auto& payload = *static_cast<SaveHtmlPayload*>(target);
      return index == 0 ? &payload.html : &payload.suggestedFileName;
    }
  }
}

std::string expected_text(Shape shape) {
  if (is_record(shape)) return "struct " + std::string(layout_of(shape).name);
  if (is_list(shape)) return "a sequence";
  if (shape == Shape::Bool) return "a boolean";
  if (shape == Shape::U8) return "u8";
  return "a string";
}

// A float as serde shows it: shortest round-trip digits, never an exponent,
// always a decimal point ("1.0", "10.0", "0.5").
std::string float_text(double number) {
  char digits[400];
  const auto end = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed).ptr;
  std::string text(digits, end);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// A string as serde quotes it: `"`, `\` and control characters escaped.
std::string quoted_for_reason(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char hex[4];
          const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned char>(c), 16).ptr;
          quoted += "\\u{" + std::string(hex, end) + "}";
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

// One scalar event of the parser.
struct Scalar {
  enum class Kind { Null, Bool, Unsigned, Signed, Float, String };
  explicit Scalar(Kind of) : kind(of) {}

  Kind kind;
  bool boolean = false;
  std::uint64_t unsigned_value = 0;
  std::int64_t signed_value = 0;
  double float_value = 0;
  std::string_view text;

  std::string found() const {
    switch (kind) {
      case Kind::Null:
        return "null";
      case Kind::Bool:
        return boolean ? "boolean `true`" : "boolean `false`";
      case Kind::Unsigned:
        return "integer `" + std::to_string(unsigned_value) + "`";
      case Kind::Signed:
        return "integer `" + std::to_string(signed_value) + "`";
      case Kind::Float:
        return "floating point `" + float_text(float_value) + "`";
      default:
        return "string " + quoted_for_reason(text);
    }
  }
};

std::string invalid_type(const std::string& found, Shape expected) {
  return "invalid type: " + found + ", expected " + expected_text(expected);
}

// Receives the parser's events and fills the records as they come. Each open
// record or list has a frame; values of unknown members are skipped by
// counting brackets. In argument mode the bottom frame is the argument
// object itself, and a failure inside the wanted member only marks it
// unreadable: the rest of its value is skipped, as a later member of the
// same name may still replace it.
class Binder {
 public:
  // Binds the whole text, `text_size` bytes, as a record of shape `root`.
  Binder(Shape root, void* target, std::size_t text_size) : root_{root, target}, text_size_(text_size) {}
  // Binds member `key` of the top-level object as a record of shape `shape`.
  Binder(Shape shape, void* target, std::size_t text_size, std::string_view key, bool& found, std::string& failure)
      : root_{shape, target}, text_size_(text_size), key_(key), argument_found_(&found), argument_failure_(&failure) {}

  const std::string& failure() const { return failure_; }

  bool Null() { return scalar(Scalar(Scalar::Kind::Null)); }
  bool Bool(bool b) {
    Scalar value(Scalar::Kind::Bool);
    value.boolean = b;
    return scalar(value);
  }
  bool Int(int i) { return Int64(i); }
  bool Uint(unsigned u) { return Uint64(u); }
  bool Int64(std::int64_t i) {
    Scalar value(Scalar::Kind::Signed);
    value.signed_value = i;
    return scalar(value);
  }
  bool Uint64(std::uint64_t u) {
    Scalar value(Scalar::Kind::Unsigned);
    value.unsigned_value = u;
    return scalar(value);
  }
  bool Double(double d) {
    Scalar value(Scalar::Kind::Float);
    value.float_value = d;
    return scalar(value);
  }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return true; }  // not asked for
  bool String(const char* text, rapidjson::SizeType length, bool) {
    Scalar value(Scalar::Kind::String);
    value.text = std::string_view(text, length);
    return scalar(value);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool);
  bool StartObject() { return start(false); }
  bool StartArray() { return start(true); }
  bool EndObject(rapidjson::SizeType) { return end(); }
  bool EndArray(rapidjson::SizeType) { return end(); }

 private:
  static constexpr std::size_t kNoMember = 99;
  static constexpr std::size_t kUnknownMember = 100;

  struct Frame {
    Shape shape;  // a record or a list; for the argument object, the wanted record
    void* target;
    std::size_t member = kNoMember;  // the member whose value comes next
    std::uint32_t seen = 0;
    bool is_argument_object = false;
  };
  struct Slot {
    Shape shape;
    void* target;  // nullptr: skip the value
  };

  bool argument_mode() const { return argument_found_ != nullptr; }
  Slot next_slot();
  bool scalar(const Scalar& value);
  bool start(bool is_array);
  bool end();
  bool fail(std::string reason, bool inside_new_container);

  Slot root_;
  std::size_t text_size_;
  bool root_taken_ = false;
  std::string_view key_;
  bool* argument_found_ = nullptr;
  std::string* argument_failure_ = nullptr;
  std::vector<Frame> frames_;
  std::size_t skip_depth_ = 0;  // open brackets of a value being skipped
  std::string failure_;
};

Binder::Slot Binder::next_slot() {
  if (frames_.empty()) {
    if (root_taken_) return {Shape::String, nullptr};
    root_taken_ = true;
    if (argument_mode()) return {Shape::String, nullptr};  // the argument object, handled in start()
    return root_;
  }
  Frame& top = frames_.back();
  if (top.is_argument_object) {
    if (top.member != 0) return {Shape::String, nullptr};
    // A member of the wanted name: it replaces any earlier one.
    *argument_found_ = true;
    argument_failure_->clear();
    switch (root_.shape) {
      case Shape::Project:
        *static_cast<Project*>(root_.target) = Project{};
        break;
      case Shape::ExportPayload:
        *static_cast<ExportPayload*>(root_.target) = ExportPayload{};
        break;
      default:
        *static_cast<SaveHtmlPayload*>(root_.target) = SaveHtmlPayload{};
        break;
    }
    return root_;
  }
  switch (top.shape) {
    case Shape::Blocks:
      return {Shape::Block, &static_cast<std::vector<Block>*>(top.target)->emplace_back()};
    case Shape::Rows:
      return {Shape::Strings, &static_cast<std::vector<std::vector<std::string>>*>(top.target)->emplace_back()};
    case Shape::Strings:
      return {Shape::StringEntry, top.target};
    default:
      if (top.member == kUnknownMember) return {Shape::String, nullptr};
      return {layout_of(top.shape).members[top.member].shape, member_of(top.shape, top.target, top.member)};
  }
}

bool Binder::Key(const char* text, rapidjson::SizeType length, bool) {
  if (skip_depth_ > 0) return true;
  Frame& top = frames_.back();
  const std::string_view name(text, length);
  if (top.is_argument_object) {
    top.member = name == key_ ? 0 : kUnknownMember;
    return true;
  }
  const RecordLayout layout = layout_of(top.shape);
  std::size_t index = 0;
  while (index < layout.count && layout.members[index].name != name) ++index;
  if (index == layout.count) {
    top.member = kUnknownMember;
    return true;
  }
  if (top.seen & (1u << index)) return fail("duplicate field `" + std::string(name) + "`", false);
  top.seen |= 1u << index;
  top.member = index;
  return true;
}

bool Binder::scalar(const Scalar& value) {
  if (skip_depth_ > 0) return true;
  const Slot slot = next_slot();
  if (!slot.target) return true;
  switch (slot.shape) {
    case Shape::String:
      if (value.kind != Scalar::Kind::String) break;
      static_cast<std::string*>(slot.target)->assign(value.text);
      return true;
    case Shape::StringEntry:
      if (value.kind != Scalar::Kind::String) break;
      static_cast<std::vector<std::string>*>(slot.target)->emplace_back(value.text);
      return true;
    case Shape::Bool:
      if (value.kind != Scalar::Kind::Bool) break;
      *static_cast<bool*>(slot.target) = value.boolean;
      return true;
    case Shape::U8:
      // Integers only: 1.0 and 1e1 are floats and refused like any other.
      if (value.kind == Scalar::Kind::Unsigned && value.unsigned_value <= 255) {
        *static_cast<std::uint8_t*>(slot.target) = static_cast<std::uint8_t>(value.unsigned_value);
        return true;
      }
      if (value.kind == Scalar::Kind::Signed && value.signed_value == 0) {  // "-0"
        *static_cast<std::uint8_t*>(slot.target) = 0;
        return true;
      }
      if (value.kind == Scalar::Kind::Unsigned || value.kind == Scalar::Kind::Signed) {
        return fail("invalid value: " + value.found() + ", expected u8", false);
      }
      break;
    default:
      break;
  }
  return fail(invalid_type(value.found(), slot.shape), false);
}

bool Binder::start(bool is_array) {
  if (skip_depth_ > 0) {
    ++skip_depth_;
    return true;
  }
  const bool argument_object = argument_mode() && frames_.empty() && !root_taken_;
  const Slot slot = next_slot();
  if (argument_object) {
    if (is_array) {
      skip_depth_ = 1;  // not an object: no members at all
    } else {
      frames_.push_back(Frame{root_.shape, root_.target, kNoMember, 0, true});
    }
    return true;
  }
  if (!slot.target) {
    skip_depth_ = 1;
    return true;
  }
  const bool fits = is_array ? is_list(slot.shape) : is_record(slot.shape);
  if (!fits) return fail(invalid_type(is_array ? "sequence" : "map", slot.shape), true);
  if (slot.shape == Shape::Blocks) {
    // Room for one block per 400 bytes of text, about what a block with a
    // few texts takes: large projects then rarely grow the list by copying
    // it into fresh memory, and the room stays below what the allocator
    // would map anew for every call.
    static_cast<std::vector<Block>*>(slot.target)->reserve(text_size_ / 400);
  }
  frames_.push_back(Frame{slot.shape, slot.target});
  return true;
}

bool Binder::end() {
  if (skip_depth_ > 0) {
    --skip_depth_;
    return true;
  }
  const Frame closed = frames_.back();
  frames_.pop_back();
  if (!is_record(closed.shape) || closed.is_argument_object) return true;
  const RecordLayout layout = layout_of(closed.shape);
  for (std::size_t index = 0; index < layout.required; ++index) {
    if (!(closed.seen & (1u << index))) {
      return fail("missing field `" + std::string(layout.members[index].name) + "`", false);
    }
  }
  return true;
}

// `inside_new_container`: the failing event opened a bracket that must be
// skipped too.
bool Binder::fail(std::string reason, bool inside_new_container) {
  if (!argument_mode()) {
    failure_ = std::move(reason);
    return false;  // any failure fails the whole text
  }
  *argument_failure_ = std::move(reason);
  // Leave only the argument object open and skip what remains of the value.
  std::size_t open = inside_new_container ? 1 : 0;
  while (!frames_.back().is_argument_object) {
    frames_.pop_back();
    ++open;
  }
  frames_.back().member = kNoMember;
  skip_depth_ = open;
  return true;
}

template <typename Record>
constexpr Shape shape_of() {
  if constexpr (std::is_same_v<Record, Project>) return Shape::Project;
  if constexpr (std::is_same_v<Record, ExportPayload>) return Shape::ExportPayload;
  if constexpr (std::is_same_v<Record, SaveHtmlPayload>) return Shape::SaveHtmlPayload;
}

}  // namespace

Result<Project> read_project_text(std::string_view json_text) {
  Project project;
  Binder binder(Shape::Project, &project, json_text.size());
  json::Input input(json_text);
  if (json::parse_strict(json_text, input, binder)) return project;
  return fail(binder.failure().empty() ? "not one valid JSON text" : binder.failure());
}

template <typename Record>
Result<std::optional<Record>> read_argument(std::string_view args_json, std::string_view key) {
  Record record;
  bool found = false;
  std::string reason;
  Binder binder(shape_of<Record>(), &record, args_json.size(), key, found, reason);
  json::Input input(args_json);
  if (!json::parse_strict(args_json, input, binder) || !found) return std::optional<Record>();
  if (!reason.empty()) return fail(std::move(reason));
  return std::optional<Record>(std::move(record));
}

template Result<std::optional<Project>> read_argument<Project>(std::string_view, std::string_view);
template Result<std::optional<ExportPayload>> read_argument<ExportPayload>(std::string_view, std::string_view);
template Result<std::optional<SaveHtmlPayload>> read_argument<SaveHtmlPayload>(std::string_view, std::string_view);

}  // namespace orvelle
