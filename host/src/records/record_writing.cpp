/*
 * Serialises a project through one overload set. Strings, booleans and small unsigned numbers
 * become writer scalars, vectors become arrays, and each record type becomes an object whose
 * members come from for_each_member. Nested records and vectors recurse through the same
 * overloads.
 */
#include "records/record_writing.hpp"

#include "records/record_layouts.hpp"

namespace orvelle {
namespace {

void write_value(json::Writer& writer, const std::string& text) { writer.string(text); }
void write_value(json::Writer& writer, bool value) { writer.boolean(value); }
void write_value(json::Writer& writer, std::uint8_t number) { writer.unsigned_integer(number); }

// Declared ahead so that the record overload can resolve vector members before the definition
// below.
template <typename Entry>
void write_value(json::Writer& writer, const std::vector<Entry>& entries);

// Every member of the record, in its table's order.
template <typename Record>
requires kIsRecord<Record>
void write_value(json::Writer& writer, const Record& record) {
  writer.begin_object();
  for_each_member(record, [&](std::string_view name, const auto& value) {
    writer.key(name);
    write_value(writer, value);
  });
  writer.end_object();
}

template <typename Entry>
void write_value(json::Writer& writer, const std::vector<Entry>& entries) {
  writer.begin_array();
  for (const auto& entry : entries) write_value(writer, entry);
  writer.end_array();
}

}  // namespace

void write_project(json::Writer& writer, const Project& project) { write_value(writer, project); }

}  // namespace orvelle
