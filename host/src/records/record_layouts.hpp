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
// the size estimate of the project file all go through these tables, so a
// member is added in its record and in its table, and nowhere else.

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
  using record_type = Record;
  static constexpr std::size_t size = sizeof...(Values);

  std::string_view name;  // as the reader's reasons name the record
  std::size_t required;
  std::tuple<Member<Record, Values>...> members;
};

template <typename Record, typename... Values>
constexpr RecordLayout<Record, Values...> record_layout(std::string_view name, std::size_t required,
                                                        Member<Record, Values>... members) {
  return {name, required, {members...}};
}

inline constexpr auto kMetadataLayout =
    record_layout("Metadata", 6, Member{"title", &Metadata::title}, Member{"language", &Metadata::language},
                  Member{"author", &Metadata::author}, Member{"subject", &Metadata::subject},
                  Member{"pdfUa", &Metadata::pdfUa}, Member{"pdfForms", &Metadata::pdfForms});

// The host interprets none of a block's members.
inline constexpr auto kBlockLayout = record_layout(
    "Block", 2, Member{"id", &Block::id}, Member{"type", &Block::type}, Member{"level", &Block::level},
    Member{"text", &Block::text}, Member{"textAlign", &Block::textAlign}, Member{"fontSizePt", &Block::fontSizePt},
    Member{"items", &Block::items}, Member{"path", &Block::path}, Member{"alt", &Block::alt},
    Member{"caption", &Block::caption}, Member{"linkType", &Block::linkType}, Member{"address", &Block::address},
    Member{"noteText", &Block::noteText}, Member{"columns", &Block::columns}, Member{"rows", &Block::rows});

inline constexpr auto kProjectLayout =
    record_layout("Project", 2, Member{"metadata", &Project::metadata}, Member{"blocks", &Project::blocks});

// `project` is optional: a payload without it reads as before.
inline constexpr auto kExportPayloadLayout =
    record_layout("ExportPayload", 5, Member{"html", &ExportPayload::html}, Member{"css", &ExportPayload::css},
                  Member{"documentTitle", &ExportPayload::documentTitle}, Member{"pdfUa", &ExportPayload::pdfUa},
                  Member{"pdfForms", &ExportPayload::pdfForms}, Member{"project", &ExportPayload::project});

inline constexpr auto kSaveHtmlPayloadLayout =
    record_layout("SaveHtmlPayload", 2, Member{"html", &SaveHtmlPayload::html},
                  Member{"suggestedFileName", &SaveHtmlPayload::suggestedFileName});

// Whether `T` is one of the records above.
template <typename T>
inline constexpr bool kIsRecord =
    std::is_same_v<T, Metadata> || std::is_same_v<T, Block> || std::is_same_v<T, Project> ||
    std::is_same_v<T, ExportPayload> || std::is_same_v<T, SaveHtmlPayload>;

template <typename Record>
requires kIsRecord<Record>
constexpr const auto& layout_of() {
  if constexpr (std::is_same_v<Record, Metadata>) return kMetadataLayout;
  if constexpr (std::is_same_v<Record, Block>) return kBlockLayout;
  if constexpr (std::is_same_v<Record, Project>) return kProjectLayout;
  if constexpr (std::is_same_v<Record, ExportPayload>) return kExportPayloadLayout;
  if constexpr (std::is_same_v<Record, SaveHtmlPayload>) return kSaveHtmlPayloadLayout;
}

// Calls `visit(name, value)` for every member of `record`, in the table's order.
template <typename Record, typename Visit>
requires kIsRecord<std::remove_const_t<Record>>
constexpr void for_each_member(Record& record, Visit&& visit) {
  std::apply([&](const auto&... member) { (visit(member.name, record.*member.pointer), ...); },
             layout_of<std::remove_const_t<Record>>().members);
}

namespace detail {

// Every member of the record once, under names of its own.
template <typename Layout>
consteval bool covers_its_record(const Layout& layout) {
  using Record = typename Layout::record_type;
  if (Layout::size != aggregate_member_count<Record>() || layout.required > Layout::size) return false;
  bool unique = true;
  std::apply(
      [&](const auto&... member) {
        const std::string_view names[] = {member.name...};
        for (std::size_t i = 0; i < Layout::size; ++i) {
          for (std::size_t j = i + 1; j < Layout::size; ++j) unique = unique && names[i] != names[j];
        }
      },
      layout.members);
  return unique;
}

}  // namespace detail

static_assert(detail::covers_its_record(kMetadataLayout));
static_assert(detail::covers_its_record(kBlockLayout));
static_assert(detail::covers_its_record(kProjectLayout));
static_assert(detail::covers_its_record(kExportPayloadLayout));
static_assert(detail::covers_its_record(kSaveHtmlPayloadLayout));

}  // namespace orvelle
