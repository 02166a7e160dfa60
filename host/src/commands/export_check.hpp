#pragma once

#include <string>
#include <string_view>

#include "commands/command_handler.hpp"
#include "records/project.hpp"

namespace orvelle {

// The answer of an export that carried its project: the export's message and,
// beside it, the check of the PDF just written against that project,
// {"message": ..., "pdfCheck": {"checks": [...], "summary": {...}}}. A PDF
// that cannot be read gives one failed check saying so; the export itself
// still succeeded.
CommandAnswer checked_export_answer(std::string_view message, const std::string& pdf_path, const Project& project);

}  // namespace orvelle
