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

// Result of `export_pdf` and `save_html_dialog`.
struct ExportResponse {
  std::string message;
};

// Result of `save_project_dialog`.
struct StorageResponse {
  std::string message;
};

}  // namespace orvelle
