#include "command_handler.hpp"

#include <exception>

#include "command_answers.hpp"
#include "export_pdf.hpp"
#include "file_commands.hpp"
#include "json_reader.hpp"
#include "record_reading.hpp"

namespace orvelle {
namespace {

// The value of member `key` of the argument object; the last one wins, as in
// the page's own objects. Anything but an object has no members.
const json::Value* argument_member(const json::Document& arguments, std::string_view key) {
  if (!arguments.IsObject()) return nullptr;
  const json::Value* found = nullptr;
  for (const auto& member : arguments.GetObject()) {
    if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == key) found = &member.value;
  }
  return found;
}

// Reads the command's one argument into its record and runs the body with
// it; a missing or unreadable argument answers with the bridge's own text
// and the body (with its dialog) never runs.
template <typename Record, typename ReadRecord, typename Body>
CommandAnswer with_argument(std::string_view name, std::string_view key, const json::Document& arguments,
                            ReadRecord read_record, Body body) {
  const std::string prefix = "invalid args `" + std::string(key) + "` for command `" + std::string(name) + "`: ";
  const json::Value* value = argument_member(arguments, key);
  if (!value) {
    return failed(prefix + "command " + std::string(name) + " missing required key " + std::string(key));
  }
  Record record;
  if (auto failure = read_record(*value, record)) return failed(prefix + *failure);
  return body(record);
}

CommandAnswer dispatch(std::string_view name, std::string_view args_json, FileDialogs& dialogs,
                       const AppContext& context) {
  // Commands without an argument ignore whatever they were given.
  if (name == "load_project_dialog") return load_project_dialog(dialogs);
  if (name == "select_image_file") return select_image_file(dialogs);

  const bool known = name == "export_pdf" || name == "save_html_dialog" || name == "save_project_dialog";
  if (!known) return failed("command " + std::string(name) + " not found");

  // Text that is not JSON at all is treated like an object without members.
  json::Document arguments;
  json::parse_strict(args_json, arguments);

  if (name == "export_pdf") {
    return with_argument<ExportPayload>(name, "payload", arguments, read_export_payload,
                                        [&](const ExportPayload& payload) { return export_pdf(context, payload, dialogs); });
  }
  if (name == "save_html_dialog") {
    return with_argument<SaveHtmlPayload>(name, "payload", arguments, read_save_html_payload,
                                          [&](const SaveHtmlPayload& payload) { return save_html_dialog(payload, dialogs); });
  }
  return with_argument<Project>(name, "project", arguments, read_project,
                                [&](const Project& project) { return save_project_dialog(project, dialogs); });
}

}  // namespace

CommandAnswer handle_command(std::string_view name, std::string_view args_json, FileDialogs& dialogs,
                             const AppContext& context) {
  try {
    return dispatch(name, args_json, dialogs, context);
  } catch (const std::exception& error) {
    // Out of memory and the like: still one answer, never an escaping exception.
    return failed("command " + std::string(name) + " failed: " + error.what());
  }
}

}  // namespace orvelle
