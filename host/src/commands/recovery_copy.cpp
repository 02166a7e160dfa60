#include "commands/recovery_copy.hpp"

#include <new>
#include <optional>

#include "commands/command_answers.hpp"
#include "common/utf8.hpp"
#include "json/json_writer.hpp"
#include "records/project_file.hpp"

namespace orvelle {
namespace {

std::string fault_text(const RecoveryFault& fault) {
  const std::string path = display_text(fault.path);
  switch (fault.kind) {
    case RecoveryFault::Kind::FolderOfAnotherUser:
      return "Folder kopii odzyskiwania należy do innego użytkownika: " + path;
    case RecoveryFault::Kind::FolderUnusable:
      return "Nie udało się użyć folderu: " + path;
    case RecoveryFault::Kind::NotWritten:
      return "Nie udało się zapisać pliku: " + path;
    case RecoveryFault::Kind::NotRemoved:
      return "Nie udało się usunąć pliku: " + path;
    case RecoveryFault::Kind::NotSetAside:
      return "Nie udało się odłożyć uszkodzonej kopii: " + path;
  }
  return path;
}

std::optional<Project> read_project(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  auto project = parse_project_file_text(text);
  if (!project) return std::nullopt;
  return std::move(*project);
}

CommandAnswer state_answer(std::string_view state, std::string_view path_key, const std::string& path) {
  json::Writer writer(json::Writer::Style::Compact);
  writer.begin_object();
  writer.key("state");
  writer.string(state);
  writer.key(path_key);
  writer.string(display_text(path));
  writer.end_object();
  return CommandAnswer(writer.take());
}

CommandAnswer found_answer(const Project& project, const TakenOverCopy& copy) {
  json::Writer writer(json::Writer::Style::Compact);
  writer.begin_object();
  writer.key("state");
  writer.string("found");
  writer.key("savedAt");
  writer.unsigned_integer(static_cast<std::uint64_t>(copy.saved_at_ms < 0 ? 0 : copy.saved_at_ms));
  writer.key("project");
  writer.raw(project_json_value(project));
  writer.key("othersLeft");
  writer.unsigned_integer(copy.others_left);
  writer.end_object();
  return CommandAnswer(writer.take());
}

}  // namespace

CommandAnswer store_recovery_copy(const Project& project, const std::string& state_dir, WindowCopy& window) {
  std::string text;
  try {
    text = project_file_text(project);
  } catch (const std::bad_alloc&) {
    return fail("Nie udało się zserializować projektu.");
  }
  if (const auto fault = window.store(state_dir, text)) return fail(fault_text(*fault));
  return null_answer();
}

CommandAnswer read_recovery_copy(const std::string& state_dir, WindowCopy& window) {
  std::optional<Project> project;
  const LeftCopy left = window.take_over_left_copy(state_dir, [&](std::string_view content) {
    project = read_project(content);
    return project.has_value();
  });
  if (const auto* taken = std::get_if<TakenOverCopy>(&left)) return found_answer(*project, *taken);
  if (const auto* aside = std::get_if<SetAsideCopy>(&left)) return state_answer("damaged", "movedTo", aside->moved_to);
  if (const auto* unreadable = std::get_if<UnreadableCopy>(&left)) {
    return state_answer("unreadable", "path", unreadable->path);
  }
  if (const auto* fault = std::get_if<RecoveryFault>(&left)) return fail(fault_text(*fault));
  return null_answer();
}

CommandAnswer discard_recovery_copy(const std::string& state_dir, WindowCopy& window) {
  if (const auto fault = window.discard(state_dir)) return fail(fault_text(*fault));
  return null_answer();
}

WindowCopy& this_windows_copy() {
  static WindowCopy copy;
  return copy;
}

}  // namespace orvelle
