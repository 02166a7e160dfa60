// Feeds arbitrary bytes to the PDF check, as an exported or a given file
// would reach it, on its own and against a project with one block of each
// kind it compares. Whatever the bytes, the check reports or refuses; it
// never crashes, and a report always holds its nineteen checks.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pdf_check/pdf_check.hpp"

namespace {

orvelle::Block block(const char* type) {
  orvelle::Block made;
  made.id = type;
  made.type = type;
  made.level = 1;
  made.text = "Raport roczny";
  made.items = {"Pierwsza pozycja", "Druga"};
  made.alt = "Wykres";
  made.caption = "Sprzedaż";
  made.address = "example.org";
  made.noteText = "Źródło";
  made.columns = {"Rok", "Kwota"};
  made.rows = {{"2024", "100"}};
  return made;
}

orvelle::Project every_kind_project() {
  orvelle::Project project;
  project.metadata = {"Raport roczny", "pl", "", "", true, false};
  for (const char* type : {"heading", "paragraph", "bulleted-list", "image", "link", "footnote", "table"}) {
    project.blocks.push_back(block(type));
  }
  return project;
}

void check(std::string_view bytes, const orvelle::Project* project) {
  const auto report = orvelle::pdf_check::check_pdf_bytes(bytes, project);
  if (report && report->checks.size() != 19) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const orvelle::Project project = every_kind_project();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes, nullptr);
  check(bytes, &project);
  return 0;
}
