#pragma once

#include <string>
#include <string_view>

#include "commands/file_dialogs.hpp"
#include "common/result.hpp"
#include "system/app_context.hpp"

namespace orvelle {

// The one answer to a command call: a success value as compact JSON text
// (an object, a string or null), or an error text that rejects the page's call.
using CommandAnswer = Result<std::string>;

// Runs one command call from the page. `args_json` is the JSON text of the
// call's argument value. Never throws; always answers exactly once.
//
// Threads: a command and its body run on the main thread, inside the call
// that delivers the page's message, and answer before that call returns;
// nothing is shared between calls, so nothing is locked. A file dialog runs
// a nested main loop under the command's call, so the window keeps drawing
// while the user chooses. File access and the run of the renderer (Prince,
// or Chromium where Prince is not found) block the main thread: the window
// does not draw while the renderer works. One command starts a thread: the
// export's check of the PDF it wrote reads the pages' text on a second
// thread (std::async in pdf_check/pdf_check.cpp) while the main thread reads
// the structure, and waits for it before it answers; the two only read the
// PDF's bytes and the project. (Outside the commands, the window opens
// preview images on GLib's worker threads: gtk/local_images.hpp.)
CommandAnswer handle_command(std::string_view name, std::string_view args_json, FileDialogs& dialogs,
                             const AppContext& context);

}  // namespace orvelle
