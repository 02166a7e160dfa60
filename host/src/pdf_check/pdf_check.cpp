#include "pdf_check/pdf_check.hpp"

#include <sys/stat.h>

#include <future>

#include "common/utf8.hpp"
#include "pdf_check/document_checks.hpp"
#include "pdf_check/structure_checks.hpp"
#include "pdf_check/text_check.hpp"
#include "system/file_access.hpp"

namespace orvelle::pdf_check {
namespace {

PdfReport run_checks(const CheckInput& input) {
  PdfReport report;
  report.checks = {
      check_tagged(input),
      check_pdfua_id(input),
      check_title(input),
      check_display_title(input),
      check_language(input),
      check_headings(input),
      check_figures(input),
      check_tables(input),
      check_lists(input),
      check_links(input),
      check_notes(input),
      check_fonts(input),
      check_tab_order(input),
      check_untagged_content(input),
      check_text(input),
      manual("reading-order", "Sprawdź czytnikiem ekranu, czy kolejność czytania jest taka jak kolejność bloków."),
      manual("alt-quality", "Sprawdź, czy teksty alternatywne obrazów mówią to, co obrazy przekazują."),
  };
  return report;
}

// Why a path holds no file to check, in the words of the message.
std::optional<std::string> path_problem(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "plik nie istnieje";
  if (S_ISDIR(info.st_mode)) return "to jest katalog, a nie plik";
  return std::nullopt;
}

}  // namespace

Result<PdfReport> check_pdf_bytes(std::string_view bytes, const Project* project) {
  // Only the comparison with a project reads the pages' text. Poppler reads
  // it beside qpdf's reading of the structure, on a second core where there
  // is one: the two take about as long, and the user waits for both.
  auto text_reading =
      std::async(std::launch::async, extract_page_texts, bytes, project ? TextNeed::EveryPage : TextNeed::None);
  auto facts = read_pdf_facts(bytes);
  auto pages = text_reading.get();
  if (!facts) return fail(facts.error());
  if (!pages) return fail(pages.error());
  return run_checks(CheckInput{facts.value(), pages.value(), project});
}

Result<PdfReport> check_pdf_file(const std::string& path, const Project* project) {
  const auto cannot = [&](const std::string& why) {
    return fail("Nie można sprawdzić pliku " + display_text(path) + ": " + why + ".");
  };
  if (const auto problem = path_problem(path)) return cannot(*problem);
  const auto bytes = read_whole_file(path);
  if (!bytes) return cannot("nie da się go odczytać");
  auto report = check_pdf_bytes(*bytes, project);
  if (!report) return cannot(report.error());
  return report;
}

}  // namespace orvelle::pdf_check
