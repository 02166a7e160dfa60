/*
 * Binds JSON text straight into host records by driving the strict parser with a reading::Binder,
 * which fills a default-constructed record as parse events arrive. The whole-text reader turns any
 * invalid parse into a failure. The argument reader binds only the member named `key`, and returns
 * no record for text that does not parse or lacks that member.
 */
#include "records/record_reading.hpp"

#include "json/json_reader.hpp"
#include "records/record_binder.hpp"

namespace orvelle {

Result<Project> read_project_text(std::string_view json_text) {
  Project project;
  const auto read = json::parse_strict(json_text, [&](const json::Input&) {
    // The parser builds the handler from its input. The binder gets the record's layout, the
    // record to fill and the text's length.
    return reading::Binder(reading::bound_record<Project>(), &project, json_text.size());
  });
  if (read.valid) return project;
  // A parse that failed without a reason from the binder falls back to the generic text.
  return fail(read.handler.failure().empty() ? "not one valid JSON text" : read.handler.failure());
}

template <typename Record>
Result<std::optional<Record>> read_argument(std::string_view args_json, std::string_view key) {
  Record record;
  const auto read = json::parse_strict(args_json, [&](const json::Input&) {
    return reading::Binder(reading::bound_record<Record>(), &record, args_json.size(), key);
  });
  // This check comes before the reason check, so malformed text or an absent member yields no
  // record rather than an error.
  if (!read.valid || !read.handler.argument_found()) return std::optional<Record>();
  if (!read.handler.argument_reason().empty()) return fail(read.handler.argument_reason());
  return std::optional<Record>(std::move(record));
}

// The template body lives only in this file, so these three records are the only ones that can be
// read as arguments.
template Result<std::optional<Project>> read_argument<Project>(std::string_view, std::string_view);
template Result<std::optional<ExportPayload>> read_argument<ExportPayload>(std::string_view, std::string_view);
template Result<std::optional<SaveHtmlPayload>> read_argument<SaveHtmlPayload>(std::string_view, std::string_view);

}  // namespace orvelle
