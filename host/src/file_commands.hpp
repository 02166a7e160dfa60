#pragma once

#include "command_handler.hpp"
#include "command_records.hpp"
#include "file_dialogs.hpp"
#include "project.hpp"

namespace orvelle {

// The four commands that open one file dialog each and then do at most one
// whole-file write or read. Messages name the path as the dialog returned it.

// StorageResponse, or an error text.
CommandAnswer save_project_dialog(const Project& project, FileDialogs& dialogs);
// The project read from the chosen file, null after a cancel, or an error text.
CommandAnswer load_project_dialog(FileDialogs& dialogs);
// ExportResponse, or an error text.
CommandAnswer save_html_dialog(const SaveHtmlPayload& payload, FileDialogs& dialogs);
// The chosen path as text, or null; never fails.
CommandAnswer select_image_file(FileDialogs& dialogs);

}  // namespace orvelle
