#pragma once

#include <string>
#include <string_view>

#include "commands/command_handler.hpp"
#include "json/json_writer.hpp"

namespace orvelle {

// The success values with which a command body answers the page; a failure is
// `fail(text)`.

// {"message": ...}
inline CommandAnswer message_answer(std::string_view message) {
  return CommandAnswer(json::object_with_string_member("message", message));
}

inline CommandAnswer null_answer() { return CommandAnswer(std::string("null")); }

inline CommandAnswer text_answer(std::string_view text) {
  std::string json;
  json::append_quoted(json, text);
  return CommandAnswer(std::move(json));
}

}  // namespace orvelle
