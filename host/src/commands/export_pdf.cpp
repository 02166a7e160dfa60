#include "commands/export_pdf.hpp"

#include "commands/command_answers.hpp"
#include "commands/export_check.hpp"
#include "commands/fixed_texts.hpp"
#include "common/utf8.hpp"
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

// Error output can run to megabytes; a status line stays readable with this
// much of it and a note of how much was left out.
constexpr std::size_t kShownErrorCharacters = 4000;

std::string cut_to_readable_length(std::string_view text) {
  std::size_t characters = 0;
  std::size_t cut = text.size();
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Counts each character at its first byte (the text is valid UTF-8).
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (characters == kShownErrorCharacters) cut = at;
    ++characters;
  }
  if (characters <= kShownErrorCharacters) return std::string(text);
  return std::string(text.substr(0, cut)) +
         "… (pominięto znaków: " + std::to_string(characters - kShownErrorCharacters) + ")";
}

// Everything from the temporary directory on; the directory goes when this
// returns, whatever the outcome.
CommandAnswer render(const std::string& prince, const std::string& output_path, const ExportPayload& payload) {
  const auto directory = TemporaryDirectory::create();
  if (!directory) return fail(directory.error());

  const std::string html_path = directory->file("document.html");
  const std::string css_path = directory->file("print.css");
  if (!write_whole_file(html_path, payload.html)) return fail(std::string(kTemporaryHtmlNotWrittenText));
  if (!write_whole_file(css_path, payload.css)) return fail(std::string(kTemporaryCssNotWrittenText));

  const auto result = run_process(prince, prince_arguments(html_path, output_path, css_path, payload));
  if (!result) return fail(result.error());
  if (!result->exited_cleanly) {
    const std::string errors = display_text(result->standard_error);
    return fail(std::string(kPrinceFailedText) + cut_to_readable_length(trim_unicode_white_space(errors)));
  }
  const std::string message = "Wyeksportowano PDF do " + display_text(output_path) + ".";
  if (!payload.project) return message_answer(message);
  return checked_export_answer(message, output_path, *payload.project);
}

}  // namespace

CommandAnswer export_pdf(const AppContext& context, const ExportPayload& payload, FileDialogs& dialogs) {
  const auto output_path = dialogs.choose(pdf_save_request());
  if (!output_path) return message_answer("Eksport PDF anulowany.");

  // Looked for only after the dialog: a user without Prince still chooses first.
  const auto prince = find_prince_executable(context);
  if (!prince) return fail(std::string(kPrinceNotFoundText));

  return render(*prince, *output_path, payload);
}

}  // namespace orvelle
