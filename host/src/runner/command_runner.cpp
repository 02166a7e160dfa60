/*
 * Answers one protocol line. A SAX-style handler pulls `command`, `args` and `dialog` out of the
 * top-level object in a single strict parse. The command handler then runs with a preset dialog
 * answer. The answer and every dialog request it made are written as one compact JSON object.
 * Lines that fail the shape checks get a harness message and never reach the handler.
 */
#include "runner/command_runner.hpp"

#include <optional>

#include "commands/command_handler.hpp"
#include "json/json_reader.hpp"
#include "json/json_writer.hpp"
#include "runner/preset_dialogs.hpp"

namespace orvelle {
namespace {

// The three members of an input line, found in one pass. `args` is kept as
// the exact text of its value, so the handler receives it unchanged without
// the runner rebuilding (or recursing through) it. The last of a duplicated
// member wins, as in the page's own objects.
class LineMembers {
 public:
  // Holds a view of the line and a reference to the parser's input; both must outlive the handler,
  // because `args` is cut from the line at input offsets.
  explicit LineMembers(std::string_view line, const json::Input& input) : line_(line), input_(input) {}

  bool is_object = false;
  std::optional<std::string> command;
  bool command_is_string = false;
  std::optional<std::string> args;
  std::optional<std::string> dialog;
  // Starts true, so an absent `dialog` behaves like null: a cancel.
  bool dialog_is_valid = true;

  bool Null() { return scalar(Kind::Null, {}); }
  bool Bool(bool) { return scalar(Kind::Other, {}); }
  bool Int(int) { return scalar(Kind::Other, {}); }
  bool Uint(unsigned) { return scalar(Kind::Other, {}); }
  bool Int64(std::int64_t) { return scalar(Kind::Other, {}); }
  bool Uint64(std::uint64_t) { return scalar(Kind::Other, {}); }
  bool Double(double) { return scalar(Kind::Other, {}); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return scalar(Kind::Other, {}); }
  bool String(const char* text, rapidjson::SizeType length, bool) { return scalar(Kind::String, {text, length}); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    // Only keys of the top-level object matter. `key_end_` is the offset just past the consumed
    // key, where the search for the raw `args` text begins.
    if (depth_ == 1) {
      key_.assign(text, length);
      key_end_ = input_.Tell();
    }
    return true;
  }
  bool StartObject() { return open(); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool StartArray() { return open(); }
  bool EndArray(rapidjson::SizeType) { return close(); }

 private:
  enum class Kind { Null, String, Other };

  bool open() {
    // Decided once, when the outermost container opens, from the first non-blank character; a
    // top-level array leaves `is_object` false.
    if (depth_ == 0) is_object = line_[first_token()] == '{';
    ++depth_;
    return true;
  }
  // RapidJSON reports the end of a container before it takes the closing
  // bracket, and a scalar after taking its last character.
  bool close() {
    --depth_;
    // After the decrement, depth 1 means a member's container value has just closed; the +1 takes
    // in its closing bracket, which is not yet consumed.
    if (depth_ == 1) member_value(Kind::Other, {}, input_.Tell() + 1);
    return true;
  }
  bool scalar(Kind kind, std::string_view text) {
    if (depth_ == 1) member_value(kind, text, input_.Tell());
    return true;
  }
  std::size_t first_token() const { return line_.find_first_not_of(" \t\r\n"); }

  // A value of the top-level object has just ended, at offset `end`.
  void member_value(Kind kind, std::string_view text, std::size_t end) {
    if (key_ == "command") {
      // Each occurrence overwrites both fields, so a later `command` replaces an earlier one
      // whatever their kinds; for a non-string the text is empty.
      command_is_string = kind == Kind::String;
      command = std::string(text);
    } else if (key_ == "dialog") {
      // Null keeps `dialog` valid but absent (a cancel); a number, boolean, object or array makes
      // the line invalid.
      dialog_is_valid = kind != Kind::Other;
      dialog = kind == Kind::String ? std::optional<std::string>(text) : std::nullopt;
    } else if (key_ == "args") {
      // The span runs from the key's end to the value's end. For example, `"args" : {"a":1}` gives
      // ` : {"a":1}`, and stripping blanks and the colon leaves `{"a":1}`.
      const std::string_view between = line_.substr(key_end_, end - key_end_);
      args = std::string(between.substr(between.find_first_not_of(" \t\r\n:")));
    }
  }

  std::string_view line_;
  const json::Input& input_;
  int depth_ = 0;
  std::string key_;
  std::size_t key_end_ = 0;
};

std::string harness(std::string_view message) { return json::object_with_string_member("harness", message); }

void write_request(json::Writer& writer, const DialogRequest& request) {
  writer.begin_object();
  writer.key("kind");
  // Only Save maps to "save"; every other kind is written as "open".
  writer.string(request.kind == DialogRequest::Kind::Save ? "save" : "open");
  writer.key("title");
  writer.string(request.title);
  writer.key("filterName");
  writer.string(request.filter_name);
  writer.key("extensions");
  writer.begin_array();
  for (const auto& extension : request.extensions) writer.string(extension);
  writer.end_array();
  writer.key("suggestedName");
  // The key is always present; a request without a suggested name writes null.
  if (request.suggested_name) {
    writer.string(*request.suggested_name);
  } else {
    writer.null();
  }
  writer.end_object();
}

std::string answer_line(const CommandAnswer& answer, const std::vector<DialogRequest>& requests) {
  json::Writer writer(json::Writer::Style::Compact);
  writer.begin_object();
  // An ok value is already JSON text from the handler, so it goes in raw; an error is quoted as a
  // string. `dialogs` is written in both cases.
  if (answer) {
    writer.key("ok");
    writer.raw(answer.value());
  } else {
    writer.key("error");
    writer.string(answer.error());
  }
  writer.key("dialogs");
  writer.begin_array();
  for (const auto& request : requests) write_request(writer, request);
  writer.end_array();
  writer.end_object();
  return writer.take();
}

}  // namespace

std::string answer_runner_line(std::string_view line, const AppContext& context) {
  const auto read = json::parse_strict(line, [&](const json::Input& input) { return LineMembers(line, input); });
  // The checks run in this order: the text must parse, then it must be an object with a string
  // command, then `dialog` must have a valid kind.
  if (!read.valid) return harness("the line is not one valid JSON text");
  const LineMembers& members = read.handler;
  if (!members.is_object || !members.command_is_string) {
    return harness("the line is not a JSON object with a string \"command\"");
  }
  if (!members.dialog_is_valid) return harness("\"dialog\" must be a string or null");

  PresetDialogs dialogs(members.dialog);
  // A missing `args` becomes `{}`, so the handler always receives an object's text.
  const CommandAnswer answer = handle_command(*members.command, members.args.value_or("{}"), dialogs, context);
  return answer_line(answer, dialogs.requests());
}

}  // namespace orvelle
