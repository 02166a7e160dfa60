#pragma once

#include <string>
#include <string_view>

#include "system/app_context.hpp"

namespace orvelle {

// One exchange of orvelle-bridge's line protocol. The input line is
// {"command": <string>, "args": <any JSON value, {} when absent>,
//  "dialog": <the path the file dialog yields, or null/absent for a cancel>};
// the answer (without its line feed) is {"ok": <value>, "dialogs": [...]} or
// {"error": <text>, "dialogs": [...]}, or {"harness": <message>} for a line
// that is not such an object.
std::string answer_runner_line(std::string_view line, const AppContext& context);

}  // namespace orvelle
