#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvelle::pdf_check {

enum class Verdict { Passed, Failed, Manual };

// Whose a failure is to mend: the content of the project's blocks, its
// metadata, the print stylesheet, the renderer that made the PDF from the
// project, or (for a file checked on its own) whatever made the file.
enum class Mender { Block, Metadata, Stylesheet, Renderer, File };

// One check's outcome. A failure says what a reader of the document meets
// (`message`), whose it is to mend and what to do; `blocks` are the 1-based
// positions of the project's blocks it is about.
struct CheckItem {
  std::string id;
  Verdict verdict = Verdict::Manual;
  std::string message;
  std::vector<std::size_t> blocks;
  std::optional<Mender> mender;  // failures only
  std::string advice;            // failures only
};

struct PdfReport {
  std::vector<CheckItem> checks;
};

struct ReportSummary {
  std::size_t passed = 0;
  std::size_t failed = 0;
  std::size_t manual = 0;
};

ReportSummary summarize(const PdfReport& report);

// "passed", "failed", "manual": the words of the report's JSON.
const char* verdict_name(Verdict verdict);

// "block", "metadata", "stylesheet", "renderer", "file": the same for menders.
const char* mender_name(Mender mender);

}  // namespace orvelle::pdf_check
