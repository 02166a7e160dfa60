#pragma once

#include <optional>
#include <string>

#include "records/project.hpp"

namespace orvelle {

// Argument of `export_pdf`.
struct ExportPayload {
  std::string html;
  std::string css;
  std::string documentTitle;
  bool pdfUa = false;
  bool pdfForms = false;
  // Not one of the five: the page adds the project the document was made
  // from, and the exported PDF is then checked against it. Optional, so a
  // payload without it is read and answered exactly as before.
  std::optional<Project> project;
};

// Argument of `save_html_dialog`.
struct SaveHtmlPayload {
  std::string html;
  std::string suggestedFileName;
};

// The commands answer with {"message": ...} (commands/command_answers.hpp),
// written straight from the text without a record of its own.

}  // namespace orvelle
