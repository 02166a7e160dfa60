#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvelle::pdf_check {

enum class Verdict { Passed, Failed, Manual };

// One check's outcome. `block` is the 1-based position of the project's
// block that the message is about, when there is one.
struct CheckItem {
  std::string id;
  Verdict verdict = Verdict::Manual;
  std::string message;
  std::optional<std::size_t> block;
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

}  // namespace orvelle::pdf_check
