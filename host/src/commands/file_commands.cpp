/*
 * Implements the dialog-driven file commands: each asks FileDialogs for one path, takes no path as
 * a cancel, then does at most one whole-file read or write and answers with a message, a value or
 * an error text. A cancelled save answers with a message, while a cancelled open answers null.
 * Paths in the answers pass through display_text, so bytes that are not UTF-8 show as U+FFFD
 * rather than breaking the JSON text.
 */
#include "commands/file_commands.hpp"

#include <new>

#include "commands/command_answers.hpp"
#include "commands/fixed_texts.hpp"
#include "common/utf8.hpp"
#include "records/project_file.hpp"
#include "system/file_access.hpp"

namespace orvelle {
namespace {

// Fills the DialogRequest in member order; open dialogs leave the suggested name empty.
DialogRequest dialog_request(DialogRequest::Kind kind, std::string title, std::string filter_name,
                             std::vector<std::string> extensions, std::optional<std::string> suggested_name = {}) {
  return DialogRequest{kind, std::move(title), std::move(filter_name), std::move(extensions),
                       std::move(suggested_name)};
}

}  // namespace

CommandAnswer save_project_dialog(const Project& project, FileDialogs& dialogs) {
  const auto path = dialogs.choose(
      dialog_request(DialogRequest::Kind::Save, "Zapisz projekt JSON", "JSON", {"json"}, "project.json"));
  if (!path) return message_answer("Zapis projektu anulowany.");

  // The text is made before any write is attempted, so a failed serialisation never reaches the
  // chosen file.
  std::string text;
  try {
    text = project_file_text(project);
  } catch (const std::bad_alloc&) {  // the only way the writer can fail
    return fail("Nie udało się zserializować projektu.");
  }
  if (!replace_file_safely(*path, text)) return fail("Nie udało się zapisać pliku: " + display_text(*path));
  return message_answer("Projekt zapisano do " + display_text(*path) + ".");
}

CommandAnswer load_project_dialog(FileDialogs& dialogs) {
  const auto path = dialogs.choose(dialog_request(DialogRequest::Kind::Open, "Wczytaj projekt JSON", "JSON", {"json"}));
  if (!path) return null_answer();

  auto text = read_whole_file(*path);
  // One message serves two cases: a file that cannot be read, and a file whose bytes are not valid
  // UTF-8.
  const std::string unreadable = "Nie udało się odczytać pliku: " + display_text(*path);
  if (!text) return fail(unreadable);
  const auto project = parse_project_file_text(*text);
  // The reader checks UTF-8 itself; only a refused text needs the check
  // again, to tell an unreadable file from a malformed project.
  if (!project) return fail(is_valid_utf8(*text) ? "Niepoprawna struktura projektu JSON." : unreadable);
  // Let the answer reuse the file's memory: fresh pages are dear.
  std::string().swap(text.value());
  // The answer is the project's JSON value itself, not a message object.
  return CommandAnswer(project_json_value(*project));
}

CommandAnswer save_html_dialog(const SaveHtmlPayload& payload, FileDialogs& dialogs) {
  const auto path = dialogs.choose(dialog_request(DialogRequest::Kind::Save, "Zapisz wygenerowany HTML", "HTML",
                                                  {"html"}, payload.suggestedFileName));
  if (!path) return message_answer("Zapis HTML anulowany.");

  if (!replace_file_safely(*path, payload.html)) return fail(std::string(kHtmlNotSavedText) + display_text(*path));
  return message_answer("Zapisano HTML do " + display_text(*path) + ".");
}

CommandAnswer select_image_file(FileDialogs& dialogs) {
  const auto path = dialogs.choose(dialog_request(DialogRequest::Kind::Open, "Wstaw obraz z dysku", "Obrazy",
                                                  {kImageFileExtensions.begin(), kImageFileExtensions.end()}));
  if (!path) return null_answer();
  // The path goes back as display text, so a path holding bytes that are not UTF-8 comes back with
  // U+FFFD in their place.
  return text_answer(display_text(*path));
}

}  // namespace orvelle
