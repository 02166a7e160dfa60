// Feeds arbitrary bytes to the command handler as the argument text of the
// three commands that take an argument. Every dialog is cancelled, so a call
// that gets past the argument reading ends without touching a file. Every
// answer must be either a bridge error text or a success value that is JSON.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/command_handler.hpp"
#include "json/json_reader.hpp"
#include "runner/preset_dialogs.hpp"

namespace {

struct AnyValue : rapidjson::BaseReaderHandler<> {};

void check_answer(std::string_view name, const orvelle::CommandAnswer& answer, const orvelle::PresetDialogs& dialogs) {
  if (answer) {
    const auto is_json =
        orvelle::json::parse_strict(answer.value(), [](const orvelle::json::Input&) { return AnyValue{}; }).valid;
    if (!is_json || answer.value().front() != '{') std::abort();
    if (dialogs.requests().size() != 1) std::abort();
    return;
  }
  // A refused argument never opens a dialog.
  const std::string prefix = "invalid args `";
  if (answer.error().compare(0, prefix.size(), prefix) != 0 || !dialogs.requests().empty()) std::abort();
  if (answer.error().find(std::string("for command `") + std::string(name) + "`: ") == std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view args(reinterpret_cast<const char*>(data), size);
  const orvelle::AppContext context;
  for (const std::string_view name : {"export_pdf", "save_html_dialog", "save_project_dialog"}) {
    orvelle::PresetDialogs cancelled(std::nullopt);
    check_answer(name, orvelle::handle_command(name, args, cancelled, context), cancelled);
  }
  return 0;
}
