#pragma once

#include <string>
#include <string_view>

#include "common/result.hpp"
#include "pdf_check/pdf_report.hpp"
#include "records/project.hpp"

namespace orvelle::pdf_check {

// Checks what a PDF really holds for a reader that depends on its tags, and
// with the project it was made from, that it holds what the project says.
// `project` may be null. The error is a Polish phrase saying why the bytes
// cannot be read as a PDF ("plik PDF jest uszkodzony"). The pages' text is read
// on a second thread, which only reads `bytes` and has ended before this
// returns.
Result<PdfReport> check_pdf_bytes(std::string_view bytes, const Project* project);

// The same for a file; the error names the file and why it cannot be read.
Result<PdfReport> check_pdf_file(const std::string& path, const Project* project);

}  // namespace orvelle::pdf_check
