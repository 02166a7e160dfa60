// orvelle-check-pdf: the PDF check for many files at once (a team's CI, a
// folder of reports), with the same checks the editor runs after an export.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "common/utf8.hpp"
#include "json/json_writer.hpp"
#include "pdf_check/pdf_check.hpp"
#include "pdf_check/report_json.hpp"
#include "records/project_file.hpp"
#include "system/file_access.hpp"

namespace {

using orvelle::fail;
using orvelle::Project;
using orvelle::Result;

// Exit codes: 0 when no check failed, 1 when one or more failed, 2 when nothing could be checked.
constexpr int kNoneFailed = 0;
constexpr int kSomeFailed = 1;
constexpr int kUnreadable = 2;

constexpr const char* kHelp =
    "Użycie: orvelle-check-pdf [--project PROJEKT.json] PLIK.pdf\n"
    "\n"
    "Sprawdza, co plik PDF naprawdę zawiera dla czytników ekranu: znaczniki,\n"
    "metadane PDF/UA, tytuł, język, nagłówki, obrazy, tabele, listy, łącza,\n"
    "przypisy, czcionki, kolejność tabulacji, treść poza strukturą i tekst.\n"
    "Z projektem Orvelle, z którego powstał plik, sprawdza też, czy plik\n"
    "zawiera to, co projekt: te same nagłówki, obrazy, tabele, listy, łącza,\n"
    "przypisy i słowa.\n"
    "\n"
    "Wypisuje na standardowe wyjście jeden obiekt JSON:\n"
    "  {\"file\": ..., \"checks\": [{\"id\", \"result\", \"message\", \"block\"}],\n"
    "   \"summary\": {\"passed\", \"failed\", \"manual\"}}\n"
    "\"result\" to passed, failed albo manual (do sprawdzenia przez człowieka);\n"
    "\"block\" to numer bloku projektu (od 1), którego dotyczy wynik, albo null.\n"
    "\n"
    "Kod wyjścia: 0, gdy żadna kontrola nie zawiodła; 1, gdy zawiodła choć jedna;\n"
    "2, gdy pliku nie da się odczytać jako PDF, projektu nie da się wczytać\n"
    "albo wywołanie jest błędne (komunikat na standardowym wyjściu błędów).\n";

// When help is set, pdf stays empty and the rest of the call is not checked.
struct Arguments {
  bool help = false;
  std::optional<std::string> project;
  std::string pdf;
};

Result<Arguments> parse_arguments(const std::vector<std::string>& given) {
  Arguments arguments;
  std::vector<std::string> files;
  // Options and files may come in any order, and only words starting with "--" count as options,
  // so "-" or "-x" (other than "-h") is taken as a file.
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i] == "--help" || given[i] == "-h") {
      arguments.help = true;
    } else if (given[i] == "--project") {
      // A "--project" given as the last word has no path after it.
      if (i + 1 == given.size()) return fail("Po --project brakuje ścieżki projektu.");
      // If --project is given twice, the later path wins.
      arguments.project = given[++i];
    } else if (given[i].starts_with("--")) {
      return fail("Nieznana opcja: " + orvelle::display_text(given[i]) + ".");
    } else {
      files.push_back(given[i]);
    }
  }
  // Help is returned before the file count is checked, so "--help" with no file or many files
  // still prints help; an unknown option fails even beside "--help", because the loop returns at
  // once.
  if (arguments.help) return arguments;
  // Both no file and two or more files fail here: one run checks exactly one PDF.
  if (files.size() != 1) return fail("Podaj dokładnie jeden plik PDF.");
  arguments.pdf = files.front();
  return arguments;
}

// The project by the host's own strict reader, as the editor would load it.
Result<Project> read_project(const std::string& path) {
  const auto cannot = [&](const std::string& why) {
    return fail("Nie można wczytać projektu " + orvelle::display_text(path) + ": " + why);
  };
  const auto text = orvelle::read_whole_file(path);
  // A file that cannot be read and one that is not valid UTF-8 get the same message.
  if (!text || !orvelle::is_valid_utf8(*text)) return cannot("nie da się odczytać pliku.");
  auto project = orvelle::parse_project_file_text(*text);
  if (!project) return cannot("Niepoprawna struktura projektu JSON.");
  return std::move(*project);
}

// One pretty-printed object: the "file" member first, then the report's own members, followed by a
// newline.
std::string report_json(const std::string& path, const orvelle::pdf_check::PdfReport& report) {
  orvelle::json::Writer writer(orvelle::json::Writer::Style::Pretty);
  writer.begin_object();
  writer.key("file");
  writer.string(orvelle::display_text(path));
  orvelle::pdf_check::write_report_members(writer, report);
  writer.end_object();
  return writer.take() + "\n";
}

// Every error path ends here: the message goes to stderr with the tool's name, and the exit code
// is 2.
int unreadable(const std::string& message) {
  std::fprintf(stderr, "orvelle-check-pdf: %s\n", message.c_str());
  return kUnreadable;
}

int run(const std::vector<std::string>& given) {
  const auto arguments = parse_arguments(given);
  // The parse error is followed by a pointer to --help.
  if (!arguments) return unreadable(arguments.error() + " Zobacz: orvelle-check-pdf --help");
  if (arguments.value().help) {
    std::fputs(kHelp, stdout);
    return kNoneFailed;
  }
  std::optional<Project> project;
  if (arguments.value().project) {
    auto read = read_project(*arguments.value().project);
    if (!read) return unreadable(read.error());
    project = std::move(read.value());
  }
  const auto& pdf = arguments.value().pdf;
  // Without a project the checker gets a null pointer and checks the PDF on its own.
  const auto report = orvelle::pdf_check::check_pdf_file(pdf, project ? &*project : nullptr);
  if (!report) return unreadable(report.error());
  std::fputs(report_json(pdf, report.value()).c_str(), stdout);
  // Only failed checks set the exit code, so checks left to a person (manual) still exit 0.
  return orvelle::pdf_check::summarize(report.value()).failed > 0 ? kSomeFailed : kNoneFailed;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // argv[0], the program's own name, is skipped.
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    return unreadable(std::string("błąd wewnętrzny: ") + error.what());
  }
}
