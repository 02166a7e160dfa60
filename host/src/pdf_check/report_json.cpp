/*
 * Writes a PdfReport as JSON members into an object the caller has already opened: the checks
 * array first, then a summary from summarize. Every check object carries all seven keys, with null
 * where there is no value, so a reader never meets a missing key.
 */
#include "pdf_check/report_json.hpp"

namespace orvelle::pdf_check {

void write_report_members(json::Writer& writer, const PdfReport& report) {
  writer.key("checks");
  writer.begin_array();
  for (const auto& check : report.checks) {
    writer.begin_object();
    writer.key("id");
    writer.string(check.id);
    writer.key("result");
    writer.string(verdict_name(check.verdict));
    writer.key("message");
    writer.string(check.message);
    // "block" holds only the first position: blocks [4, 7] give 4, and an empty list gives null.
    writer.key("block");
    if (check.blocks.empty()) {
      writer.null();
    } else {
      writer.unsigned_integer(check.blocks.front());
    }
    writer.key("blocks");
    writer.begin_array();
    for (const auto block : check.blocks) writer.unsigned_integer(block);
    writer.end_array();
    writer.key("mender");
    if (check.mender) {
      writer.string(mender_name(*check.mender));
    } else {
      writer.null();
    }
    writer.key("advice");
    // Advice follows the mender, not the verdict. Any check with a mender writes its advice
    // string, even an empty one.
    if (check.mender) {
      writer.string(check.advice);
    } else {
      writer.null();
    }
    writer.end_object();
  }
  writer.end_array();
  // The summary is counted from the same checks just written, so its totals match the array.
  const auto summary = summarize(report);
  writer.key("summary");
  writer.begin_object();
  writer.key("passed");
  writer.unsigned_integer(summary.passed);
  writer.key("failed");
  writer.unsigned_integer(summary.failed);
  writer.key("manual");
  writer.unsigned_integer(summary.manual);
  writer.end_object();
}

}  // namespace orvelle::pdf_check
