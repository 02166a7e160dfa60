#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <rapidjson/reader.h>

#include "records/reading_reasons.hpp"
#include "records/record_layouts.hpp"

namespace orvelle::reading {

// What a value is read into: a record, one of three lists, or a single value;
// `StringEntry` is one entry of a string list.
enum class Shape : std::uint8_t { Record, Blocks, Strings, Rows, String, StringEntry, Bool, U8 };

// The record layouts in the form the binder walks at run time: member names,
// shapes and where each member lives, all derived from record_layouts.hpp.
struct BoundRecord;
using BoundRecordOf = const BoundRecord& (*)();

struct BoundMember {
  std::string_view name;
  Shape shape;
  BoundRecordOf record;           // for records only
  void* (*locate)(void* record);  // the member inside its record
};

struct BoundRecord {
  std::string_view name;
  std::span<const BoundMember> members;
  std::size_t required;         // the required members come first
  void (*reset)(void* record);  // back to a fresh record
};

template <typename Record>
const BoundRecord& bound_record();

namespace detail {

// What the reader fills for a member: the member itself, or the value of an
// optional member, which exists from the moment its value begins.
template <typename Member>
struct Filled {
  using type = Member;
  static Member& in(Member& member) { return member; }
};
template <typename Value>
struct Filled<std::optional<Value>> {
  using type = Value;
  static Value& in(std::optional<Value>& member) { return member.emplace(); }
};

template <typename Value>
consteval Shape shape_for() {
  if constexpr (kIsRecord<Value>) {
    return Shape::Record;
  } else if constexpr (std::is_same_v<Value, std::vector<Block>>) {
    return Shape::Blocks;
  } else if constexpr (std::is_same_v<Value, std::vector<std::vector<std::string>>>) {
    return Shape::Rows;
  } else if constexpr (std::is_same_v<Value, std::vector<std::string>>) {
    return Shape::Strings;
  } else if constexpr (std::is_same_v<Value, std::string>) {
    return Shape::String;
  } else if constexpr (std::is_same_v<Value, bool>) {
    return Shape::Bool;
  } else {
    // json/out_of_range_numbers.hpp rewrites numbers beyond 1e300 before a
    // second pass, which only a member that takes a float could tell.
    static_assert(!std::is_floating_point_v<Value>, "no record member takes a float");
    static_assert(std::is_same_v<Value, std::uint8_t>, "the reader has no shape for this member type");
    return Shape::U8;
  }
}

template <typename Value>
constexpr BoundRecordOf record_of() {
  if constexpr (kIsRecord<Value>) {
    return &bound_record<Value>;
  } else {
    return nullptr;
  }
}

template <typename Record, std::size_t Index>
void* locate_member(void* record) {
  auto& member = static_cast<Record*>(record)->*std::get<Index>(layout_of<Record>().members).pointer;
  return &Filled<std::remove_cvref_t<decltype(member)>>::in(member);
}

template <typename Record, std::size_t... Index>
constexpr auto bound_members(std::index_sequence<Index...>) {
  using Members = std::remove_cvref_t<decltype(layout_of<Record>().members)>;
  return std::array<BoundMember, sizeof...(Index)>{
      BoundMember{std::get<Index>(layout_of<Record>().members).name,
                  shape_for<typename Filled<typename std::tuple_element_t<Index, Members>::value_type>::type>(),
                  record_of<typename Filled<typename std::tuple_element_t<Index, Members>::value_type>::type>(),
                  &locate_member<Record, Index>}...};
}

}  // namespace detail

template <typename Record>
const BoundRecord& bound_record() {
  using Layout = std::remove_cvref_t<decltype(layout_of<Record>())>;
  static_assert(Layout::size <= 32, "the binder marks the members seen in 32 bits");
  static constexpr auto members = detail::bound_members<Record>(std::make_index_sequence<Layout::size>());
  static constexpr BoundRecord record{layout_of<Record>().name, members, layout_of<Record>().required,
                                      [](void* target) { *static_cast<Record*>(target) = Record{}; }};
  return record;
}

// Receives the parser's events and fills the records as they come. Each open
// record or list has a frame; values of unknown members are skipped by
// counting brackets. In argument mode the bottom frame is the argument
// object itself, and a failure inside the wanted member only marks it
// unreadable: the rest of its value is skipped, as a later member of the
// same name may still replace it.
class Binder {
 public:
  // Binds the whole text, `text_size` bytes, as the record `root` at
  // `target`, which starts afresh.
  Binder(const BoundRecord& root, void* target, std::size_t text_size)
      : root_{Shape::Record, &root, target}, text_size_(text_size) {
    root.reset(target);
  }
  // Binds member `key` of the top-level object as the record `root` at
  // `target`, which starts afresh.
  Binder(const BoundRecord& root, void* target, std::size_t text_size, std::string_view key)
      : root_{Shape::Record, &root, target}, text_size_(text_size), key_(key), argument_mode_(true) {
    root.reset(target);
  }

  // Why the whole text was refused (empty when the parser refused it).
  const std::string& failure() const { return failure_; }
  // Argument mode: whether the member was there, and why the last one of
  // that name could not be read (empty when it could).
  bool argument_found() const { return argument_found_; }
  const std::string& argument_reason() const { return argument_reason_; }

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

  struct Slot {
    Shape shape;
    const BoundRecord* record;  // when shape is Record
    void* target;               // nullptr: skip the value
  };
  struct Frame {
    Slot open;                       // a record or a list; for the argument object, the wanted record
    std::size_t member = kNoMember;  // the member whose value comes next
    std::uint32_t seen = 0;
    bool is_argument_object = false;
  };

  Slot next_slot();
  Slot member_slot(const Frame& frame) const;
  bool scalar(const Scalar& value);
  bool start(bool is_array);
  bool end();
  bool fail(std::string reason, bool inside_new_container);

  Slot root_;
  std::size_t text_size_;
  bool root_taken_ = false;
  std::string_view key_;
  bool argument_mode_ = false;
  bool argument_found_ = false;
  std::string argument_reason_;
  std::vector<Frame> frames_;
  std::size_t skip_depth_ = 0;  // open brackets of a value being skipped
  std::string failure_;
};

}  // namespace orvelle::reading
