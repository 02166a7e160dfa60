#pragma once

#include <string>

#include "json/json_writer.hpp"
#include "pdf_check/pdf_report.hpp"

namespace orvelle::pdf_check {

// The report as the JSON members {"checks": [...], "summary": {...}}, written
// into an object the caller has opened: each check as {"id", "result",
// "message", "block", "blocks", "mender", "advice"}: "blocks" the positions of
// the blocks concerned, "block" the first of them or null; "mender" and
// "advice" null for a check that did not fail.
void write_report_members(json::Writer& writer, const PdfReport& report);

}  // namespace orvelle::pdf_check
