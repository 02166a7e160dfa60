/*
 * Turns a report's verdicts into counts and its enum values into the lowercase words the JSON
 * report uses. summarize walks the checks once, and each name function is a switch with a fallback
 * word.
 */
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

// Manual and any value outside the three named ones both come out as "manual".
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

// File leaves the switch instead of returning in it, so it shares the final return with any
// unnamed value: both give "file".
const char* mender_name(Mender mender) {
  switch (mender) {
    case Mender::Block:
      return "block";
    case Mender::Metadata:
      return "metadata";
    case Mender::Stylesheet:
      return "stylesheet";
    case Mender::Renderer:
      return "renderer";
    case Mender::File:
      break;
  }
  return "file";
}

}  // namespace orvelle::pdf_check
