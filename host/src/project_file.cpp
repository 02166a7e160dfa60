/*
 * Converts a Project to JSON text and back, pretty for the project file and compact when used as a
 * JSON value. Reading parses strictly, then read_project fills the Project.
 */
#include "project_file.hpp"

#include "json_reader.hpp"
#include "record_reading.hpp"
#include "record_writing.hpp"

namespace orvelle {
namespace {

std::string project_text(const Project& project, json::Writer::Style style) {
  json::Writer writer(style);
  // Rough size of the text, so that a large project is not copied as it grows.
  std::size_t estimate = 256;
  // For two blocks of 100 and 0 characters, the estimate is 256 + 500 + 400 = 1156 bytes.
  for (const auto& block : project.blocks) estimate += 400 + block.text.size() + block.noteText.size();
  writer.reserve(estimate);
  write_project(writer, project);
  return writer.take();
}

}  // namespace

std::string project_file_text(const Project& project) { return project_text(project, json::Writer::Style::Pretty); }

std::string project_json_value(const Project& project) { return project_text(project, json::Writer::Style::Compact); }

std::optional<Project> parse_project_file_text(std::string_view text) {
  json::Document document;
  if (!json::parse_strict(text, document)) return std::nullopt;
  Project project;
  // A non-empty ReadFailure means the JSON did not fit the record; its reason is dropped and only
  // nullopt is returned.
  if (read_project(document, project)) return std::nullopt;
  return project;
}

}  // namespace orvelle
