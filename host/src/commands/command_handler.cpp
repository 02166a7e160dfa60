#include "commands/command_handler.hpp"

#include <exception>

#include "commands/command_answers.hpp"
#include "commands/export_pdf.hpp"
#include "commands/file_commands.hpp"
#include "commands/recovery_copy.hpp"
#include "records/record_reading.hpp"
#include "system/state_directory.hpp"

namespace orvelle {
namespace {

// Reads the command's one argument into its record and runs the body with
// it; a missing or unreadable argument answers with the bridge's own text
// and the body (with its dialog) never runs.
template <typename Record, typename Body>
CommandAnswer with_argument(std::string_view name, std::string_view key, std::string_view args_json, Body body) {
  const std::string prefix = "invalid args `" + std::string(key) + "` for command `" + std::string(name) + "`: ";
  const auto argument = read_argument<Record>(args_json, key);
  if (!argument) return fail(prefix + argument.error());
  if (!argument->has_value()) {
    return fail(prefix + "command " + std::string(name) + " missing required key " + std::string(key));
  }
  return body(**argument);
}

CommandAnswer dispatch(std::string_view name, std::string_view args_json, FileDialogs& dialogs,
                       const AppContext& context) {
  // Commands without an argument ignore whatever they were given.
  if (name == "load_project_dialog") return load_project_dialog(dialogs);
  if (name == "select_image_file") return select_image_file(dialogs);
  if (name == "export_pdf") {
    return with_argument<ExportPayload>(name, "payload", args_json, [&](const ExportPayload& payload) {
      return export_pdf(context, payload, dialogs);
    });
  }
  if (name == "save_html_dialog") {
    return with_argument<SaveHtmlPayload>(
        name, "payload", args_json, [&](const SaveHtmlPayload& payload) { return save_html_dialog(payload, dialogs); });
  }
  if (name == "save_project_dialog") {
    return with_argument<Project>(name, "project", args_json,
                                  [&](const Project& project) { return save_project_dialog(project, dialogs); });
  }
  // Beside the five operations: the recovery copy of unsaved work.
  if (name == "read_recovery_copy") return read_recovery_copy(application_state_dir(), this_windows_copy());
  if (name == "discard_recovery_copy") return discard_recovery_copy(application_state_dir(), this_windows_copy());
  if (name == "store_recovery_copy") {
    return with_argument<Project>(name, "project", args_json, [&](const Project& project) {
      return store_recovery_copy(project, application_state_dir(), this_windows_copy());
    });
  }
  return fail("command " + std::string(name) + " not found");
}

}  // namespace

CommandAnswer handle_command(std::string_view name, std::string_view args_json, FileDialogs& dialogs,
                             const AppContext& context) {
  try {
    return dispatch(name, args_json, dialogs, context);
  } catch (const std::exception& error) {
    // Out of memory and the like: still one answer, never an escaping exception.
    return fail("command " + std::string(name) + " failed: " + error.what());
  }
}

}  // namespace orvelle
