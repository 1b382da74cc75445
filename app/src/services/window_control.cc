/*
 * Drives the window-management plug-in over two channels. Method calls go out through the channel
 * client, and their returned values are discarded. The plug-in's window events come in on a
 * separate events channel, whose handler is registered when this object is built and removed when
 * it is destroyed. An event reaches the close listener only when it is an onWindowEvent named
 * close and a listener is set.
 */
#include "app/src/services/window_control.h"

#include <cstring>

#include "torvane/engine/callback_guard.h"

namespace torvane::app::services {
namespace {

constexpr const char* kChannel = "torvane/window_manager";
constexpr const char* kEventsChannel = "torvane/window_manager/events";

async::Future<void> ignoringValue(async::Future<plugins::VariantRef> call) {
  co_await call;
}

std::string eventName(GVariant* args) {
  // Only an argument tuple holding one string-keyed dictionary is read; anything else gives an
  // empty name, which matches no event.
  if (!args || !g_variant_is_of_type(args, G_VARIANT_TYPE("(a{sv})"))) return {};
  GVariant* dict = g_variant_get_child_value(args, 0);
  const char* name = nullptr;
  std::string result;
  // The "&s" format borrows the string from the dictionary, so it is copied into result before the
  // dictionary's reference is dropped.
  if (g_variant_lookup(dict, "eventName", "&s", &name) && name) result = name;
  g_variant_unref(dict);
  return result;
}

}  // namespace

WindowControl::WindowControl(TorvaneMessenger* messenger)
    : messenger_(messenger), channel_(messenger, kChannel) {
  torvane_messenger_set_method_handler(
      messenger_, kEventsChannel,
      [](const char* method, GVariant* args, TorvaneMethodCall* call, gpointer self) {
        torvane::engine::guard_callback("window event", [&] {
          auto* control = static_cast<WindowControl*>(self);
          if (std::strcmp(method, "onWindowEvent") == 0 && eventName(args) == "close" &&
              control->closeListener_) {
            control->closeListener_();
          }
        });
        // Every call on the events channel is answered with success, including calls for other
        // methods or events, once the guarded body has run.
        torvane_method_call_respond_success(call, nullptr);
      },
      this, nullptr);
}

WindowControl::~WindowControl() {
  // Clearing the handler keeps later events from reaching this object through the raw this pointer
  // registered at construction.
  torvane_messenger_set_method_handler(messenger_, kEventsChannel, nullptr, nullptr, nullptr);
}

async::Future<void> WindowControl::ensureInitialized() const {
  // A null builder for "a{sv}" gives an empty options dictionary.
  return ignoringValue(channel_.invoke("ensureInitialized", g_variant_new("(a{sv})", nullptr)));
}

async::Future<void> WindowControl::setPreventClose(bool prevent) const {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "isPreventClose", g_variant_new_boolean(prevent));
  // Passing the builder to g_variant_new ends it, and its dictionary becomes the tuple's only
  // child.
  return ignoringValue(channel_.invoke("setPreventClose", g_variant_new("(a{sv})", &options)));
}

async::Future<void> WindowControl::destroy() const {
  return ignoringValue(channel_.invoke("destroy", g_variant_new("(a{sv})", nullptr)));
}

void WindowControl::setCloseListener(std::function<void()> listener) {
  closeListener_ = std::move(listener);
}

}  // namespace torvane::app::services
