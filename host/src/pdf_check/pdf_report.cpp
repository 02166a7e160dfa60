#include "pdf_check/pdf_report.hpp"

namespace orvelle::pdf_check {

ReportSummary summarize(const PdfReport& report) {
  ReportSummary summary;
  for (const auto& check : report.checks) {
    if (check.verdict == Verdict::Passed) ++summary.passed;
    if (check.verdict == Verdict::Failed) ++summary.failed;
    if (check.verdict == Verdict::Manual) ++summary.manual;
  }
  return summary;
}

const char* verdict_name(Verdict verdict) {
  switch (verdict) {
    case Verdict::Passed:
      return "passed";
    case Verdict::Failed:
      return "failed";
    default:
      return "manual";
  }
}

}  // namespace orvelle::pdf_check
