#pragma once

#include <string>
#include <string_view>

#include "common/result.hpp"
#include "records/project.hpp"

namespace orvelle {

// The text of a project file: the pretty layout, every member of every record,
// two-space steps, no line feed after the final brace.
std::string project_file_text(const Project& project);

// Reads a project file's text (already known to be UTF-8). On any breach of
// the format, the reason; the load command has one message for all of them.
Result<Project> parse_project_file_text(std::string_view text);

// The project as the compact JSON value that reaches the page.
std::string project_json_value(const Project& project);

}  // namespace orvelle
