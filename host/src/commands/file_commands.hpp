#pragma once

#include <array>
#include <string_view>

#include "commands/command_handler.hpp"
#include "commands/file_dialogs.hpp"
#include "records/command_records.hpp"
#include "records/project.hpp"

namespace orvelle {

// The extensions of the image picker's one filter; the window's preview serves
// local files with these extensions only.
inline constexpr std::array<std::string_view, 9> kImageFileExtensions{"png", "jpg",  "jpeg", "gif", "bmp",
                                                                      "svg", "webp", "tif",  "tiff"};

// The four commands that open one file dialog each and then do at most one
// whole-file write or read. Messages name the path as the dialog returned it.

// {"message": ...}, or an error text.
CommandAnswer save_project_dialog(const Project& project, FileDialogs& dialogs);
// The project read from the chosen file, null after a cancel, or an error text.
CommandAnswer load_project_dialog(FileDialogs& dialogs);
// {"message": ...}, or an error text.
CommandAnswer save_html_dialog(const SaveHtmlPayload& payload, FileDialogs& dialogs);
// The chosen path as text, or null; never fails.
CommandAnswer select_image_file(FileDialogs& dialogs);

}  // namespace orvelle
