#include "commands/export_pdf.hpp"

#include "commands/chromium_export.hpp"
#include "commands/command_answers.hpp"
#include "commands/export_check.hpp"
#include "commands/fixed_texts.hpp"
#include "common/utf8.hpp"
#include "system/chromium_discovery.hpp"
#include "system/file_access.hpp"
#include "system/prince_discovery.hpp"
#include "system/process_run.hpp"
#include "system/temporary_directory.hpp"

namespace orvelle {
namespace {

DialogRequest pdf_save_request() {
  DialogRequest request;
  request.kind = DialogRequest::Kind::Save;
  request.title = "Eksportuj PDF";
  request.filter_name = "PDF";
  request.extensions = {"pdf"};
  request.suggested_name = "document.pdf";  // whatever the title is
  return request;
}

std::vector<std::string> prince_arguments(const std::string& html_path, const std::string& output_path,
                                          const std::string& css_path, const ExportPayload& payload) {
  std::vector<std::string> arguments = {html_path, "-o",     output_path,
                                        "--style", css_path, "--pdf-title=" + payload.documentTitle};
  if (payload.pdfUa) arguments.push_back("--pdf-profile=PDF/UA-1");
  if (payload.pdfForms) arguments.push_back("--pdf-forms");
  return arguments;
}

// Everything from the temporary directory on; the directory goes when this
// returns, whatever the outcome. The answer carries Prince's whole error
// output: a caller that shows less decides that for itself.
CommandAnswer render_with_prince(const std::string& prince, const std::string& output_path,
                                 const ExportPayload& payload) {
  const auto directory = TemporaryDirectory::create();
  if (!directory) return fail(directory.error());

  const std::string html_path = directory->file("document.html");
  const std::string css_path = directory->file("print.css");
  if (!write_whole_file(html_path, payload.html)) return fail(std::string(kTemporaryHtmlNotWrittenText));
  if (!write_whole_file(css_path, payload.css)) return fail(std::string(kTemporaryCssNotWrittenText));

  const auto result = run_process(prince, prince_arguments(html_path, output_path, css_path, payload));
  if (!result) return fail(result.error());
  if (!result->exited_cleanly()) {
    return fail(std::string(kPrinceFailedText) + trimmed(result->standard_error));
  }
  const std::string message = "Wyeksportowano PDF do " + display_text(output_path) + ".";
  return finished_export_answer(message, std::nullopt, output_path, payload.project);
}

}  // namespace

CommandAnswer export_pdf(const AppContext& context, const ExportPayload& payload, FileDialogs& dialogs) {
  const auto output_path = dialogs.choose(pdf_save_request());
  if (!output_path) return message_answer("Eksport PDF anulowany.");

  // Looked for only after the dialog: a user without Prince still chooses first.
  if (const auto prince = find_prince_executable(context)) return render_with_prince(*prince, *output_path, payload);
  // Only where Prince is not found: the built-in renderer.
  if (const auto chromium = find_chromium_executable()) {
    return export_with_chromium(*chromium, *output_path, payload, context.built_in_renderer_time_limit);
  }
  return fail(std::string(kPrinceNotFoundText));
}

}  // namespace orvelle
