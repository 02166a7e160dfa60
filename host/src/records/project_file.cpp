#include "records/project_file.hpp"

#include "records/record_layouts.hpp"
#include "records/record_reading.hpp"
#include "records/record_writing.hpp"

namespace orvelle {
namespace {

// The bytes of a block member's texts, and `per_entry` for each list entry.
std::size_t content_size(const std::string& text, std::size_t) { return text.size(); }
std::size_t content_size(std::uint8_t, std::size_t) { return 0; }

template <typename Entry>
std::size_t content_size(const std::vector<Entry>& entries, std::size_t per_entry) {
  std::size_t size = 0;
  for (const auto& entry : entries) size += per_entry + content_size(entry, per_entry);
  return size;
}

// A little more than the text takes for ordinary content (a few escapes
// included), so that a large project is written into one buffer without
// growing and copying it, and without reserving much it never uses.
std::size_t estimated_text_size(const Project& project, json::Writer::Style style) {
  const bool pretty = style == json::Writer::Style::Pretty;
  const std::size_t per_block = pretty ? 360 : 200;  // names, indentation, empty values
  const std::size_t per_entry = pretty ? 16 : 4;     // quotes, comma, line break, indentation
  std::size_t size = 512;
  for (const auto& block : project.blocks) {
    size += per_block;
    for_each_member(block, [&](std::string_view, const auto& value) { size += content_size(value, per_entry); });
  }
  return size + size / 32;
}

std::string project_text(const Project& project, json::Writer::Style style) {
  json::Writer writer(style);
  writer.reserve(estimated_text_size(project, style));
  write_project(writer, project);
  return writer.take();
}

}  // namespace

std::string project_file_text(const Project& project) { return project_text(project, json::Writer::Style::Pretty); }

std::string project_json_value(const Project& project) { return project_text(project, json::Writer::Style::Compact); }

Result<Project> parse_project_file_text(std::string_view text) { return read_project_text(text); }

}  // namespace orvelle
