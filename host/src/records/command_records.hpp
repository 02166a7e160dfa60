#pragma once

#include <string>

namespace orvelle {

// Argument of `export_pdf`.
struct ExportPayload {
  std::string html;
  std::string css;
  std::string documentTitle;
  bool pdfUa = false;
  bool pdfForms = false;
};

// Argument of `save_html_dialog`.
struct SaveHtmlPayload {
  std::string html;
  std::string suggestedFileName;
};

// The commands answer with {"message": ...} (commands/command_answers.hpp),
// written straight from the text without a record of its own.

}  // namespace orvelle
