#pragma once

#include <chrono>
#include <string>

#include "commands/command_handler.hpp"
#include "records/command_records.hpp"

namespace orvelle {

// The export where Prince is not found: Chromium, the built-in renderer,
// prints the same document and stylesheet in a fresh temporary directory,
// headless, with a throw-away profile there, no network and no header or
// footer; its tagged PDF is repaired for PDF/UA and written to
// `output_path`, which a failure leaves as it was. The temporary directory
// goes on every outcome. Answers as a finished export does, naming the
// renderer, or with an error text.
CommandAnswer export_with_chromium(const std::string& chromium, const std::string& output_path,
                                   const ExportPayload& payload, std::chrono::seconds time_limit);

}  // namespace orvelle
