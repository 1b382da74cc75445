/*
 * Answers the standard directories channel by calling the matching directory function for each of
 * its four method names. Any other name is answered as not implemented.
 */
#include "app/src/plugins/standard_directories/standard_directories_channel.h"

#include <optional>
#include <string>

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/standard_directories/standard_directories.h"
#include "torvane/engine/callback_guard.h"

namespace torvane::app::plugins {

namespace {

void respondPath(TorvaneMethodCall* call, const std::optional<std::filesystem::path>& path) {
  // No path gives the `ms` nothing (a maybe with a null child). A path gives the maybe holding its
  // string, and this floating value goes into the response.
  GVariant* value = path ? g_variant_new_string(path->c_str()) : nullptr;
  torvane_method_call_respond_success(call, g_variant_new_maybe(G_VARIANT_TYPE_STRING, value));
}

void onCall(const gchar* method, GVariant*, TorvaneMethodCall* call, gpointer) {
  engine::guard_callback("standard directories", [&] {
    const std::string name = method;
    if (name == "applicationSupport") {
      respondPath(call, applicationSupportDirectory());
    } else if (name == "documents") {
      respondPath(call, documentsDirectory());
    } else if (name == "downloads") {
      respondPath(call, downloadsDirectory());
    } else if (name == "temporary") {
      // temporaryDirectory returns a plain path, which converts to an engaged optional, so
      // "temporary" always answers with a string.
      respondPath(call, temporaryDirectory());
    } else {
      torvane_method_call_respond_not_implemented(call);
    }
  });
}

}  // namespace

void serveStandardDirectories(TorvaneMessenger* messenger) {
  // Registered with no user data and no destroy function, because onCall keeps no state of its
  // own.
  torvane_messenger_set_method_handler(messenger, kStandardDirectoriesChannel, onCall, nullptr,
                                       nullptr);
}

}  // namespace torvane::app::plugins
