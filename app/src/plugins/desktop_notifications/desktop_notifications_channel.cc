/*
 * Serves the desktop notifications channel. Each call goes through onCall, under a callback guard,
 * to handle. handle turns "initialize" and "show" into NotificationServer calls, and their Done
 * callbacks answer the method call later. The Channel record holding the server is created in
 * serveDesktopNotifications and freed by the messenger through freeChannel. Clicks go back to the
 * application as "tapped" calls on the taps channel.
 */
#include "app/src/plugins/desktop_notifications/desktop_notifications_channel.h"

#include <string_view>
#include <utility>

#include "app/src/plugins/app_assets.h"
#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/desktop_notifications/notification_server.h"
#include "app/src/plugins/method_arguments.h"
#include "torvane/engine/callback_guard.h"

namespace torvane::app::plugins {

namespace {

struct Channel {
  TorvaneMessenger* messenger;
  std::string assetsDirectory;
  NotificationServer server;
};

// Keeps a reference to the call so it can be answered after handle returns. Any server failure is
// answered as "unavailable" with the GError message; success carries no value.
NotificationServer::Done answer(TorvaneMethodCall* call) {
  auto held =
      std::shared_ptr<TorvaneMethodCall>(TORVANE_METHOD_CALL(g_object_ref(call)), g_object_unref);
  return [held](const GError* error) {
    if (error != nullptr) {
      torvane_method_call_respond_error(held.get(), kUnavailableError, error->message);
    } else {
      torvane_method_call_respond_success(held.get(), nullptr);
    }
  };
}

void reportTap(TorvaneMessenger* messenger, const std::optional<std::string>& payload) {
  // A payload gives {"payload": s}; no payload gives an empty dictionary. The invoke passes no
  // answer callback, so any reply is ignored.
  GVariant* args = payload ? methodArguments({{"payload", g_variant_new_string(payload->c_str())}})
                           : methodArguments({});
  torvane_messenger_invoke(messenger, kNotificationTapsChannel, "tapped", args, nullptr, nullptr);
}

void handle(Channel& channel, const std::string& method, GVariant* args, TorvaneMethodCall* call) {
  if (method == "initialize") {
    // An absent or empty icon stays empty and is not turned into a path under the assets
    // directory.
    const std::string icon = stringArgument(args, "defaultIcon").value_or("");
    // Only the messenger pointer is captured for the tap handler, not the Channel.
    TorvaneMessenger* messenger = channel.messenger;
    channel.server.initialize(
        stringArgument(args, "defaultActionName").value_or(""),
        icon.empty() ? std::string() : installedAssetPath(channel.assetsDirectory, icon),
        [messenger](const std::optional<std::string>& payload) { reportTap(messenger, payload); },
        answer(call));
    return;
  }
  if (method != "show") {
    torvane_method_call_respond_not_implemented(call);
    return;
  }
  const auto id = integerArgument(args, "id");
  const auto title = stringArgument(args, "title");
  const auto body = stringArgument(args, "body");
  // id, title and body are required; payload stays absent when not sent, and category and label
  // default to empty.
  if (!id || !title || !body) {
    torvane_method_call_respond_error(call, kInvalidArgumentsError,
                                      "show needs an \"id\", a \"title\" and a \"body\"");
    return;
  }
  channel.server.show(
      DesktopNotification{
          .id = *id,
          .title = *title,
          .body = *body,
          .payload = stringArgument(args, "payload"),
          .category = stringArgument(args, "category").value_or(""),
          .defaultActionLabel = stringArgument(args, "defaultActionLabel").value_or(""),
      },
      answer(call));
}

void onCall(const gchar* method, GVariant* args, TorvaneMethodCall* call, gpointer data) {
  engine::guard_callback("desktop notifications",
                         [&] { handle(*static_cast<Channel*>(data), method, args, call); });
}

void freeChannel(gpointer data) {
  delete static_cast<Channel*>(data);
}

}  // namespace

void serveDesktopNotifications(TorvaneMessenger* messenger, std::string assetsDirectory) {
  // The messenger owns the channel, so the channel holds it without a reference.
  torvane_messenger_set_method_handler(
      messenger, kDesktopNotificationsChannel, onCall,
      new Channel{messenger, std::move(assetsDirectory), NotificationServer()}, freeChannel);
}

}  // namespace torvane::app::plugins
