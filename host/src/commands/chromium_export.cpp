#include "commands/chromium_export.hpp"

#include <cerrno>
#include <system_error>

#include "commands/export_check.hpp"
#include "commands/fixed_texts.hpp"
#include "common/utf8.hpp"
#include "pdf_repair/document_links.hpp"
#include "pdf_repair/pdf_repair.hpp"
#include "system/chromium_discovery.hpp"
#include "system/file_access.hpp"
#include "system/process_run.hpp"
#include "system/temporary_directory.hpp"

namespace orvelle {
namespace {

// Where Chromium writes its print, beside the document.
constexpr const char* kPrintedName = "document.pdf";

// ASCII letters and digits, whatever the locale says, and the other three
// characters that a URL never encodes.
bool is_unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// A file URL of an absolute path: every byte but the unreserved ones and the
// separators percent-encoded, so that any folder name reaches the browser.
std::string file_url(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_unreserved(c) || c == '/') {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0x0F];
    }
  }
  return url;
}

// Headless, on a throw-away profile inside the export's folder, with no
// network at all: host names resolve to nothing, and every request, to an
// address as well, goes to a proxy that cannot be reached. No first run, no
// background services, no header or footer; the page size and margins come
// from the stylesheet's @page, which the command-line print honours, and the
// print is tagged, as Chromium's prints are unless told otherwise.
std::vector<std::string> chromium_arguments(const TemporaryDirectory& directory) {
  std::vector<std::string> arguments = {
      "--headless",
      "--disable-gpu",
      "--user-data-dir=" + directory.file("profile"),
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-default-apps",
      "--disable-domain-reliability",
      "--disable-extensions",
      "--disable-sync",
      "--metrics-recording-only",
      "--no-pings",
      "--host-resolver-rules=MAP * ~NOTFOUND",
      "--proxy-server=http://no-network.invalid:1",
      "--proxy-bypass-list=<-loopback>",
      "--no-pdf-header-footer",
      "--print-to-pdf=" + directory.file(kPrintedName),
  };
  if (chromium_runs_without_sandbox()) arguments.push_back("--no-sandbox");
  arguments.push_back(file_url(directory.file("document.html")));
  return arguments;
}

// Everything the browser writes stays in the throw-away folder: its own
// temporary files (the lock of its profile, which a killed browser would
// leave in the system's folder), its crash reports (by default in the
// user's own Chromium profile); and no settings reach the user's desktop.
ProcessOptions chromium_options(const TemporaryDirectory& directory, std::chrono::seconds time_limit) {
  return {
      .environment = {{"TMPDIR", directory.file("tmp")},
                      {"BREAKPAD_DUMP_LOCATION", directory.file("crash-reports")},
                      {"GSETTINGS_BACKEND", "memory"}},
      .time_limit = time_limit,
  };
}

std::string error_output(const ProcessResult& result) { return trimmed(result.standard_error); }

// The one Polish sentence of a run that gave no PDF, Chromium's own words after it.
std::optional<std::string> run_failure(const ProcessResult& result, std::chrono::seconds time_limit) {
  switch (result.ending) {
    case ProcessResult::Ending::TimedOut:
      return "Chromium nie skończył pracy w ciągu " + std::to_string(time_limit.count()) +
             " s i został zatrzymany: " + error_output(result);
    case ProcessResult::Ending::Signalled:
      return "Chromium uległ awarii: " + error_output(result);
    case ProcessResult::Ending::Exited:
      if (result.exit_code == 0) return std::nullopt;
      return "Chromium zakończył się błędem: " + error_output(result);
  }
  return std::nullopt;
}

bool is_out_of_space(const std::string& reason) {
  return reason == std::generic_category().message(ENOSPC) || reason == std::generic_category().message(EDQUOT);
}

std::string not_saved_text(const std::string& output_path, const std::string& reason) {
  return "Nie udało się zapisać PDF do " + display_text(output_path) +
         (is_out_of_space(reason) ? ": brak miejsca na dysku." : ".");
}

// Chromium's print, repaired, written over `output_path` in one rename.
CommandAnswer save_repaired(const TemporaryDirectory& directory, const ProcessResult& result,
                            const std::string& output_path, const ExportPayload& payload) {
  const auto printed = read_whole_file(directory.file(kPrintedName));
  if (!printed || printed->empty()) return fail("Chromium nie zapisał pliku PDF: " + error_output(result));
  const auto repaired = pdf_repair::repair_pdf(
      *printed, {payload.documentTitle, payload.pdfUa, pdf_repair::document_link_texts(payload.html)});
  if (!repaired) return fail("Nie udało się uzupełnić PDF z Chromium: " + repaired.error() + ".");
  if (const auto saved = replace_file_safely(output_path, *repaired); !saved) {
    return fail(not_saved_text(output_path, saved.error()));
  }
  const std::string message = "Wyeksportowano PDF do " + display_text(output_path) + ".";
  return finished_export_answer(message, "chromium", output_path, payload.project);
}

}  // namespace

CommandAnswer export_with_chromium(const std::string& chromium, const std::string& output_path,
                                   const ExportPayload& payload, std::chrono::seconds time_limit) {
  const auto directory = TemporaryDirectory::create();
  if (!directory) return fail(directory.error());

  // The document links its stylesheet as ./css/print.css, and Chromium has no
  // other way to take one: the sheet goes where the link points.
  if (!write_whole_file(directory->file("document.html"), payload.html)) {
    return fail(std::string(kTemporaryHtmlNotWrittenText));
  }
  if (!directory->make_folder("css") || !write_whole_file(directory->file("css/print.css"), payload.css)) {
    return fail(std::string(kTemporaryCssNotWrittenText));
  }
  if (const auto made = directory->make_folder("tmp"); !made) return fail(made.error());

  const auto result = run_process(chromium, chromium_arguments(*directory), chromium_options(*directory, time_limit));
  if (!result) return fail(result.error());
  if (auto failure = run_failure(*result, time_limit)) return fail(std::move(*failure));
  return save_repaired(*directory, *result, output_path, payload);
}

}  // namespace orvelle
