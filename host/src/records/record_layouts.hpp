#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "common/aggregate_members.hpp"
#include "records/command_records.hpp"
#include "records/project.hpp"

namespace orvelle {

// The one description of every record's members: the reader, the writer and
// the size estimate of the project file all go through these tables. A record
// is one specialization of RecordLayoutOf below; a member is added in its
// record and in its table, and nowhere else.

// One member of a record: its name in the JSON form and where it lives.
template <typename Record, typename Value>
struct Member {
  using value_type = Value;
  std::string_view name;
  Value Record::*pointer;
};
// Written out for compilers without deduction for aggregates (clang 14).
template <typename Record, typename Value>
Member(std::string_view, Value Record::*) -> Member<Record, Value>;

// The members of a record in the order in which the project file and the
// page's objects list them. When a record is read, its first `required`
// members must be present; the others read as "", 0 or [] when absent.
template <typename Record, typename... Values>
struct RecordLayout {
  static constexpr std::size_t size = sizeof...(Values);

  std::string_view name;  // as the reader's reasons name the record
  std::size_t required;
  std::tuple<Member<Record, Values>...> members;
};

namespace detail {

template <typename Record, typename A, typename B>
constexpr bool same_member(const Member<Record, A>& a, const Member<Record, B>& b) {
  if constexpr (std::is_same_v<A, B>) {
    return a.pointer == b.pointer;
  } else {
    return false;  // members of different types are different members
  }
}

// How many of `members` point where `member` does.
template <typename Record, typename Value, typename... Values>
constexpr std::size_t times_named(const Member<Record, Value>& member, const Member<Record, Values>&... members) {
  return (std::size_t{0} + ... + (same_member(member, members) ? 1 : 0));
}

template <typename... Names>
constexpr bool names_differ(Names... names) {
  const std::string_view list[] = {names...};
  for (std::size_t i = 0; i < sizeof...(Names); ++i) {
    for (std::size_t j = i + 1; j < sizeof...(Names); ++j) {
      if (list[i] == list[j]) return false;
    }
  }
  return true;
}

}  // namespace detail

// A layout names every member of its record exactly once, under names of its
// own. One that does not fails to compile where it is made; the compiler
// points at the throw below that says why.
template <typename Record, typename... Values>
consteval RecordLayout<Record, Values...> record_layout(std::string_view name, std::size_t required,
                                                        Member<Record, Values>... members) {
  if (((detail::times_named(members, members...) != 1) || ...)) {
    throw "a record layout names one member of its record twice";
  }
  if (sizeof...(Values) != aggregate_member_count<Record>()) {
    throw "a record layout leaves out a member of its record";
  }
  if (!detail::names_differ(members.name...)) throw "two members of a record layout share one name";
  if (required > sizeof...(Values)) throw "a record layout requires more members than it has";
  return {name, required, {members...}};
}

// The layout of each record. A type without one is not a record.
template <typename Record>
struct RecordLayoutOf;

template <>
struct RecordLayoutOf<Metadata> {
  static constexpr auto layout =
      record_layout("Metadata", 6, Member{"title", &Metadata::title}, Member{"language", &Metadata::language},
                    Member{"author", &Metadata::author}, Member{"subject", &Metadata::subject},
                    Member{"pdfUa", &Metadata::pdfUa}, Member{"pdfForms", &Metadata::pdfForms});
};

// The host interprets none of a block's members.
template <>
struct RecordLayoutOf<Block> {
  static constexpr auto layout = record_layout(
      "Block", 2, Member{"id", &Block::id}, Member{"type", &Block::type}, Member{"level", &Block::level},
      Member{"text", &Block::text}, Member{"textAlign", &Block::textAlign}, Member{"fontSizePt", &Block::fontSizePt},
      Member{"items", &Block::items}, Member{"path", &Block::path}, Member{"alt", &Block::alt},
      Member{"caption", &Block::caption}, Member{"linkType", &Block::linkType}, Member{"address", &Block::address},
      Member{"noteText", &Block::noteText}, Member{"columns", &Block::columns}, Member{"rows", &Block::rows});
};

template <>
struct RecordLayoutOf<Project> {
  static constexpr auto layout =
      record_layout("Project", 2, Member{"metadata", &Project::metadata}, Member{"blocks", &Project::blocks});
};

// `project` is optional: a payload without it reads as before.
template <>
struct RecordLayoutOf<ExportPayload> {
  static constexpr auto layout =
      record_layout("ExportPayload", 5, Member{"html", &ExportPayload::html}, Member{"css", &ExportPayload::css},
                    Member{"documentTitle", &ExportPayload::documentTitle}, Member{"pdfUa", &ExportPayload::pdfUa},
                    Member{"pdfForms", &ExportPayload::pdfForms}, Member{"project", &ExportPayload::project});
};

template <>
struct RecordLayoutOf<SaveHtmlPayload> {
  static constexpr auto layout = record_layout("SaveHtmlPayload", 2, Member{"html", &SaveHtmlPayload::html},
                                               Member{"suggestedFileName", &SaveHtmlPayload::suggestedFileName});
};

// Whether `T` is one of the records above.
template <typename T>
inline constexpr bool kIsRecord = requires {
  RecordLayoutOf<T>::layout;
};

template <typename Record>
requires kIsRecord<Record>
constexpr const auto& layout_of() { return RecordLayoutOf<Record>::layout; }

// Calls `visit(name, value)` for every member of `record`, in the table's order.
template <typename Record, typename Visit>
requires kIsRecord<std::remove_const_t<Record>>
constexpr void for_each_member(Record& record, Visit&& visit) {
  std::apply([&](const auto&... member) { (visit(member.name, record.*member.pointer), ...); },
             layout_of<std::remove_const_t<Record>>().members);
}

}  // namespace orvelle
