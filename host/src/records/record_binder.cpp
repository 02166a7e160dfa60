#include "records/record_binder.hpp"

namespace orvelle::reading {
namespace {

bool is_list(Shape shape) {
  switch (shape) {
    case Shape::Blocks:
    case Shape::Strings:
    case Shape::Rows:
      return true;
    case Shape::Record:
    case Shape::String:
    case Shape::StringEntry:
    case Shape::Bool:
    case Shape::U8:
      return false;
  }
  return false;
}

// How the reasons name what a slot expected.
std::string expected_text(Shape shape, const BoundRecord* record) {
  switch (shape) {
    case Shape::Record:
      return "struct " + std::string(record->name);
    case Shape::Blocks:
    case Shape::Strings:
    case Shape::Rows:
      return "a sequence";
    case Shape::Bool:
      return "a boolean";
    case Shape::U8:
      return "u8";
    case Shape::String:
    case Shape::StringEntry:
      break;
  }
  return "a string";
}

}  // namespace

Binder::Slot Binder::next_slot() {
  if (frames_.empty()) {
    if (root_taken_) return {Shape::String, nullptr, nullptr};
    root_taken_ = true;
    if (argument_mode_) return {Shape::String, nullptr, nullptr};  // the argument object, handled in start()
    return root_;
  }
  const Frame& top = frames_.back();
  if (top.is_argument_object) {
    if (top.member != 0) return {Shape::String, nullptr, nullptr};
    // A member of the wanted name: it replaces any earlier one.
    argument_found_ = true;
    argument_reason_.clear();
    root_.record->reset(root_.target);
    return root_;
  }
  return member_slot(top);
}

// Where the next value inside the open record or list goes.
Binder::Slot Binder::member_slot(const Frame& frame) const {
  void* const target = frame.open.target;
  switch (frame.open.shape) {
    case Shape::Blocks:
      return {Shape::Record, &bound_record<Block>(), &static_cast<std::vector<Block>*>(target)->emplace_back()};
    case Shape::Rows:
      return {Shape::Strings, nullptr, &static_cast<std::vector<std::vector<std::string>>*>(target)->emplace_back()};
    case Shape::Strings:
      return {Shape::StringEntry, nullptr, target};
    case Shape::Record: {
      if (frame.member == kUnknownMember) return {Shape::String, nullptr, nullptr};
      const BoundMember& member = frame.open.record->members[frame.member];
      return {member.shape, member.record ? &member.record() : nullptr, member.locate(target)};
    }
    case Shape::String:
    case Shape::StringEntry:
    case Shape::Bool:
    case Shape::U8:
      break;  // never open
  }
  return {Shape::String, nullptr, nullptr};
}

bool Binder::Key(const char* text, rapidjson::SizeType length, bool) {
  if (skip_depth_ > 0) return true;
  Frame& top = frames_.back();
  const std::string_view name(text, length);
  if (top.is_argument_object) {
    top.member = name == key_ ? 0 : kUnknownMember;
    return true;
  }
  const auto members = top.open.record->members;
  std::size_t index = 0;
  while (index < members.size() && members[index].name != name) ++index;
  if (index == members.size()) {
    top.member = kUnknownMember;
    return true;
  }
  if (top.seen & (1u << index)) return fail(duplicate_field(name), false);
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
        return fail(invalid_value(found_text(value), "u8"), false);
      }
      break;
    case Shape::Record:
    case Shape::Blocks:
    case Shape::Strings:
    case Shape::Rows:
      break;  // a container was expected
  }
  return fail(invalid_type(found_text(value), expected_text(slot.shape, slot.record)), false);
}

bool Binder::start(bool is_array) {
  if (skip_depth_ > 0) {
    ++skip_depth_;
    return true;
  }
  const bool argument_object = argument_mode_ && frames_.empty() && !root_taken_;
  const Slot slot = next_slot();
  if (argument_object) {
    if (is_array) {
      skip_depth_ = 1;  // not an object: no members at all
    } else {
      frames_.push_back(Frame{root_, kNoMember, 0, true});
    }
    return true;
  }
  if (!slot.target) {
    skip_depth_ = 1;
    return true;
  }
  const bool fits = is_array ? is_list(slot.shape) : slot.shape == Shape::Record;
  if (!fits) return fail(invalid_type(is_array ? "sequence" : "map", expected_text(slot.shape, slot.record)), true);
  if (slot.shape == Shape::Blocks) {
    // Room for one block per 400 bytes of text, about what a block with a
    // few texts takes: large projects then rarely grow the list by copying
    // it into fresh memory, and the room stays below what the allocator
    // would map anew for every call.
    static_cast<std::vector<Block>*>(slot.target)->reserve(text_size_ / 400);
  }
  frames_.push_back(Frame{slot});
  return true;
}

bool Binder::end() {
  if (skip_depth_ > 0) {
    --skip_depth_;
    return true;
  }
  const Frame closed = frames_.back();
  frames_.pop_back();
  if (closed.open.shape != Shape::Record || closed.is_argument_object) return true;
  const BoundRecord& record = *closed.open.record;
  for (std::size_t index = 0; index < record.required; ++index) {
    if (!(closed.seen & (1u << index))) return fail(missing_field(record.members[index].name), false);
  }
  return true;
}

// `inside_new_container`: the failing event opened a bracket that must be
// skipped too.
bool Binder::fail(std::string reason, bool inside_new_container) {
  if (!argument_mode_) {
    failure_ = std::move(reason);
    return false;  // any failure fails the whole text
  }
  argument_reason_ = std::move(reason);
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

}  // namespace orvelle::reading
