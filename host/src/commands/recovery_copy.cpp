/*
 * Keeps the recovery copy as recovery.json in the state directory. Storing writes the project file
 * text, reading parses it back and answers it with the file's modification time, and discarding
 * removes it. A copy whose project or time cannot be read is renamed to a timestamped
 * "recovery-damaged" name, so it is not offered again, and the answer says where it went.
 */
#include "commands/recovery_copy.hpp"

#include <chrono>
#include <new>
#include <optional>

#include "commands/command_answers.hpp"
#include "common/utf8.hpp"
#include "json/json_writer.hpp"
#include "records/project_file.hpp"
#include "system/file_access.hpp"
#include "system/state_directory.hpp"

namespace orvelle {
namespace {

std::string copy_path(const std::string& state_dir) { return state_dir + "/recovery.json"; }

// Every failure gives nothing: an unreadable file, bytes that are not valid UTF-8, or text that is
// not a project. The caller does not tell these apart.
std::optional<Project> read_copy(const std::string& path) {
  const auto text = read_whole_file(path);
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  auto project = parse_project_file_text(*text);
  if (!project) return std::nullopt;
  return std::move(*project);
}

// A name beside the copy that no file has yet, telling when it was set aside.
std::optional<std::string> moved_aside(const std::string& state_dir) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto stamp = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  // Up to 100 names are tried. With stamp 12345 they are recovery-damaged-12345.json, then
  // recovery-damaged-12345-1.json, and so on.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string aside =
        state_dir + "/recovery-damaged-" + stamp + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".json";
    if (move_file(copy_path(state_dir), aside)) return aside;
    // Only a name that is already taken leads to another attempt. A failed move to a free name
    // gives up at once.
    if (!path_exists(aside)) return std::nullopt;
  }
  return std::nullopt;
}

CommandAnswer damaged_answer(const std::string& moved_to) {
  json::Writer writer(json::Writer::Style::Compact);
  writer.begin_object();
  writer.key("state");
  writer.string("damaged");
  writer.key("movedTo");
  writer.string(display_text(moved_to));
  writer.end_object();
  return CommandAnswer(writer.take());
}

CommandAnswer found_answer(const Project& project, std::int64_t saved_at_ms) {
  json::Writer writer(json::Writer::Style::Compact);
  writer.begin_object();
  writer.key("state");
  writer.string("found");
  writer.key("savedAt");
  // A time before the epoch is clamped to 0, because the writer takes only unsigned numbers.
  writer.unsigned_integer(static_cast<std::uint64_t>(saved_at_ms < 0 ? 0 : saved_at_ms));
  writer.key("project");
  // The project goes in as ready-made JSON text, not as a quoted string.
  writer.raw(project_json_value(project));
  writer.end_object();
  return CommandAnswer(writer.take());
}

}  // namespace

CommandAnswer store_recovery_copy(const Project& project, const std::string& state_dir) {
  const std::string path = copy_path(state_dir);
  const std::string not_stored = "Nie udało się zapisać pliku: " + display_text(path);
  // The directory is made before the write, and a failure here gets the same message as a failed
  // write.
  if (!make_private_directory(state_dir)) return fail(not_stored);
  std::string text;
  try {
    text = project_file_text(project);
  } catch (const std::bad_alloc&) {
    return fail("Nie udało się zserializować projektu.");
  }
  if (!replace_file_safely(path, text)) return fail(not_stored);
  return null_answer();
}

CommandAnswer read_recovery_copy(const std::string& state_dir) {
  const std::string path = copy_path(state_dir);
  // No file means nothing to recover: the answer is null, not an error.
  if (!path_exists(path)) return null_answer();
  const auto saved_at = modified_time_ms(path);
  const auto project = read_copy(path);
  // Both the project and its time must be read. If either is missing, the copy is set aside as
  // damaged.
  if (project && saved_at) return found_answer(*project, *saved_at);
  const auto aside = moved_aside(state_dir);
  if (!aside) return fail("Nie udało się odłożyć uszkodzonej kopii: " + display_text(path));
  return damaged_answer(*aside);
}

CommandAnswer discard_recovery_copy(const std::string& state_dir) {
  const std::string path = copy_path(state_dir);
  if (!remove_file(path)) return fail("Nie udało się usunąć pliku: " + display_text(path));
  return null_answer();
}

}  // namespace orvelle
