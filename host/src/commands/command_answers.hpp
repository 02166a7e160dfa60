#pragma once

#include <string>
#include <string_view>

#include "commands/command_handler.hpp"
#include "json/json_writer.hpp"

namespace orvelle {

// The shapes in which a command body answers the page.

inline CommandAnswer failed(std::string text) { return CommandAnswer{false, std::move(text)}; }

// `ExportResponse` and `StorageResponse` alike: {"message": ...}.
inline CommandAnswer message_answer(std::string_view message) {
  return CommandAnswer{true, json::object_with_string_member("message", message)};
}

inline CommandAnswer null_answer() { return CommandAnswer{true, "null"}; }

inline CommandAnswer text_answer(std::string_view text) {
  std::string json;
  json::append_quoted(json, text);
  return CommandAnswer{true, std::move(json)};
}

}  // namespace orvelle
