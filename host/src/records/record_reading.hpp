#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "records/command_records.hpp"
#include "records/project.hpp"

namespace orvelle {

// Reads JSON text straight into the host records, without building a
// document tree first. A record takes the members present in their order
// and stops at the first one of the wrong kind or seen twice; only then are
// required members looked for, in the record's order. Members with other
// names are skipped (they must still be well-formed JSON). Reasons are the
// texts the page sees after "invalid args ...: ", such as "missing field
// `id`" or "invalid type: null, expected a string".

// The whole text as one `Project`: the project file, read strictly. Why it
// is not one: the reason, or "not one valid JSON text".
Result<Project> read_project_text(std::string_view json_text);

// Reads member `key` of the object `args_json` into `Record` (one of
// `ExportPayload`, `SaveHtmlPayload`, `Project`): the record, nothing when
// there is no such member, or the reason it cannot be read. The last member
// of that name counts, as in the page's own objects. Text that is not JSON,
// or a value that is not an object, has no members.
template <typename Record>
Result<std::optional<Record>> read_argument(std::string_view args_json, std::string_view key);

}  // namespace orvelle
