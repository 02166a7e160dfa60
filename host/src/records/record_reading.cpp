#include "records/record_reading.hpp"

#include "json/json_reader.hpp"
#include "records/record_binder.hpp"

namespace orvelle {

Result<Project> read_project_text(std::string_view json_text) {
  Project project;
  reading::Binder binder(reading::bound_record<Project>(), &project, json_text.size());
  json::Input input(json_text);
  if (json::parse_strict(json_text, input, binder)) return project;
  return fail(binder.failure().empty() ? "not one valid JSON text" : binder.failure());
}

template <typename Record>
Result<std::optional<Record>> read_argument(std::string_view args_json, std::string_view key) {
  Record record;
  reading::Binder binder(reading::bound_record<Record>(), &record, args_json.size(), key);
  json::Input input(args_json);
  if (!json::parse_strict(args_json, input, binder) || !binder.argument_found()) return std::optional<Record>();
  if (!binder.argument_reason().empty()) return fail(binder.argument_reason());
  return std::optional<Record>(std::move(record));
}

template Result<std::optional<Project>> read_argument<Project>(std::string_view, std::string_view);
template Result<std::optional<ExportPayload>> read_argument<ExportPayload>(std::string_view, std::string_view);
template Result<std::optional<SaveHtmlPayload>> read_argument<SaveHtmlPayload>(std::string_view, std::string_view);

}  // namespace orvelle
