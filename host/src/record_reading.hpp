#pragma once

#include <optional>
#include <string>

#include "command_records.hpp"
#include "json_reader.hpp"
#include "project.hpp"

namespace orvelle {

// Why a JSON value could not be read into a record, in the words the page
// sees after "invalid args ...: " ("missing field `id`", "invalid type: null,
// expected a string", ...). Empty when the record was read.
using ReadFailure = std::optional<std::string>;

// Each reader takes the members present in their order and stops at the first
// one of the wrong kind or seen twice; only then are required members looked
// for, in the record's order. Members with other names are skipped.
ReadFailure read_project(const json::Value& value, Project& project);
ReadFailure read_export_payload(const json::Value& value, ExportPayload& payload);
ReadFailure read_save_html_payload(const json::Value& value, SaveHtmlPayload& payload);

}  // namespace orvelle
