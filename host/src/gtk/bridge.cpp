#include "gtk/bridge.hpp"

#include <gio/gio.h>

#include <optional>
#include <string>
#include <utility>

#include "gtk/resources.hpp"

namespace orvelle::gtk {
namespace {

constexpr const char* kHandlerName = "orvelle";
constexpr const char* kBridgeWorld = "orvelle-bridge";

std::string shell_script(const char* name) {
  const std::string path = std::string("/org/orvelle/Orvelle/") + name;
  g_autoptr(GBytes) bytes =
      g_resource_lookup_data(shell_resource(), path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  g_assert(bytes != nullptr);  // compiled into the executable
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return std::string(data, size);
}

void add_top_frame_script(WebKitUserContentManager* content_manager, const char* name, const char* world) {
  const std::string source = shell_script(name);
  WebKitUserScript* script =
      world == nullptr
          ? webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)
          : webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_manager, script);
  webkit_user_script_unref(script);
}

std::optional<std::string> string_member(JSCValue* message, const char* name) {
  if (!jsc_value_is_object(message)) return std::nullopt;
  g_autoptr(JSCValue) member = jsc_value_object_get_property(message, name);
  if (!jsc_value_is_string(member)) return std::nullopt;
  // As bytes: a NUL inside the text would end a C string there.
  g_autoptr(GBytes) text = jsc_value_to_string_as_bytes(member);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(text, &size));
  return std::string(data == nullptr ? "" : data, size);
}

// "1" + JSON value or "0" + error text: the relay passes it on unchanged and
// the page's shim splits it, so no JSON quoting of the error is needed here.
std::string reply_text(const CommandAnswer& answer) { return answer ? "1" + answer.value() : "0" + answer.error(); }

// The command runs right here on the main thread, and the page's promise is
// settled before this handler returns (see commands/command_handler.hpp).
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer user_data) {
  const auto& run = *static_cast<CommandRunner*>(user_data);
  const auto name = string_member(message, "command");
  const auto args = string_member(message, "args");
  const CommandAnswer answer = name && args ? run(*name, *args) : CommandAnswer(fail("invalid bridge call"));

  // Whole, NUL bytes included (a renderer's error output may hold them).
  const std::string text = reply_text(answer);
  g_autoptr(GBytes) bytes = g_bytes_new(text.data(), text.size());
  g_autoptr(JSCValue) value = jsc_value_new_string_from_bytes(jsc_value_get_context(message), bytes);
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

void free_runner(gpointer runner, GClosure*) { delete static_cast<CommandRunner*>(runner); }

}  // namespace

void install_bridge(WebKitUserContentManager* content_manager, CommandRunner run) {
  // The signal must be connected before the handler is registered.
  g_signal_connect_data(content_manager, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
                        G_CALLBACK(on_message), new CommandRunner(std::move(run)), free_runner, G_CONNECT_DEFAULT);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager, kHandlerName, kBridgeWorld);

  add_top_frame_script(content_manager, "bridge-relay.js", kBridgeWorld);
  add_top_frame_script(content_manager, "bridge-shim.js", nullptr);
}

}  // namespace orvelle::gtk
