#pragma once

#include "commands/command_handler.hpp"
#include "commands/file_dialogs.hpp"
#include "records/command_records.hpp"
#include "system/app_context.hpp"

namespace orvelle {

// Asks where to save the PDF, finds Prince, writes the document and its
// stylesheet into a fresh temporary directory, runs Prince once on them and
// removes the directory again. Answers {"message": ...} or an error text.
// Where Prince is not found, the built-in renderer makes the PDF instead
// (commands/chromium_export.hpp); where neither is, the answer is Prince's
// not-found text.
CommandAnswer export_pdf(const AppContext& context, const ExportPayload& payload, FileDialogs& dialogs);

}  // namespace orvelle
