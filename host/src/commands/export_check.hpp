#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/command_handler.hpp"
#include "records/project.hpp"

namespace orvelle {

// The answer of an export that wrote its PDF: {"message": ...}, the record of
// an export through Prince exactly, with members beside the message only
// where the export went beyond that:
// - "renderer": the built-in renderer that made the file ("chromium"), when
//   Prince was not found;
// - "pdfCheck": {"checks": [...], "summary": {...}}, the check of the PDF
//   just written against the project that the payload carried. A PDF that
//   cannot be read gives one failed check saying so; the export itself
//   still succeeded.
CommandAnswer finished_export_answer(std::string_view message, std::optional<std::string_view> renderer,
                                     const std::string& pdf_path, const std::optional<Project>& project);

}  // namespace orvelle
