/*
 * Builds the compact JSON answer of a finished export: the message, the renderer's name when one
 * is given, and, when the payload carried a project, the report of checking the written PDF
 * against that project. A check that cannot read the file at all becomes one failed "file" check
 * assigned to the renderer, so the answer itself still succeeds.
 */
#include "commands/export_check.hpp"

#include "json/json_writer.hpp"
#include "pdf_check/pdf_check.hpp"
#include "pdf_check/report_json.hpp"

namespace orvelle {
namespace {

void write_check(json::Writer& writer, const std::string& pdf_path, const Project& project) {
  auto checked = pdf_check::check_pdf_file(pdf_path, &project);
  pdf_check::PdfReport report;
  // A failed read is not an error of the command: the report is built by hand with that single
  // check in place of the checker's own.
  if (checked) {
    report = std::move(checked.value());
  } else {
    // The renderer has just written the file: whatever keeps it from being
    // read is the renderer's.
    report.checks.push_back({"file",
                             pdf_check::Verdict::Failed,
                             checked.error(),
                             {},
                             pdf_check::Mender::Renderer,
                             "Wyeksportuj PDF jeszcze raz; jeśli błąd wróci, plik psuje program, który go tworzy."});
  }
  // This function opens and closes the "pdfCheck" object itself, so the caller's outer object
  // stays balanced.
  writer.key("pdfCheck");
  writer.begin_object();
  pdf_check::write_report_members(writer, report);
  writer.end_object();
}

}  // namespace

CommandAnswer finished_export_answer(std::string_view message, std::optional<std::string_view> renderer,
                                     const std::string& pdf_path, const std::optional<Project>& project) {
  json::Writer writer(json::Writer::Style::Compact);
  writer.begin_object();
  writer.key("message");
  writer.string(message);
  if (renderer) {
    writer.key("renderer");
    writer.string(*renderer);
  }
  // Without a project there is nothing to check the PDF against, so the answer has no "pdfCheck"
  // member at all.
  if (project) write_check(writer, pdf_path, *project);
  writer.end_object();
  return CommandAnswer(writer.take());
}

}  // namespace orvelle
