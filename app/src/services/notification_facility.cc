/*
 * Connects the application to the desktop notifications plug-in. Requests go out on the
 * notifications channel through a ChannelClient. Taps come back as method calls on the taps
 * channel and are handled by the TapHandler that initialize installs. The facility holds a
 * reference on the messenger and clears the taps handler on destruction, but only if initialize
 * set one.
 */
#include "app/src/services/notification_facility.h"

#include <utility>

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/method_arguments.h"
#include "torvane/engine/callback_guard.h"

namespace torvane::app::services {

namespace {

void onTap(const gchar*, GVariant* args, TorvaneMethodCall* call, gpointer data) {
  engine::guard_callback("notification tap", [&] {
    (*static_cast<NotificationFacility::TapHandler*>(data))(
        plugins::stringArgument(args, "payload"));
  });
  // The call is answered after the handler has run, with no return value.
  torvane_method_call_respond_success(call, nullptr);
}

void freeTapHandler(gpointer data) {
  // Given to the messenger as the destroy function of the heap-allocated handler that initialize
  // creates.
  delete static_cast<NotificationFacility::TapHandler*>(data);
}

// Channel, method and arguments are taken by value, so they live in the coroutine frame until the
// invocation finishes, after the caller's temporaries are gone.
async::Future<void> invoke(plugins::ChannelClient channel, std::string method,
                           plugins::VariantRef args) {
  co_await channel.invoke(method, args.get());
}

}  // namespace

NotificationFacility::NotificationFacility(TorvaneMessenger* messenger)
    : messenger_(TORVANE_MESSENGER(g_object_ref(messenger))),
      channel_(messenger, plugins::kDesktopNotificationsChannel) {}

NotificationFacility::~NotificationFacility() {
  // The handler is removed only when this facility installed one, so a facility that was never
  // initialized leaves the taps channel alone.
  if (servesTaps_) {
    torvane_messenger_set_method_handler(messenger_, plugins::kNotificationTapsChannel, nullptr,
                                         nullptr, nullptr);
  }
  g_object_unref(messenger_);
}

async::Future<void> NotificationFacility::initialize(std::string defaultActionName,
                                                     std::string defaultIcon, TapHandler tap) {
  torvane_messenger_set_method_handler(messenger_, plugins::kNotificationTapsChannel, onTap,
                                       new TapHandler(std::move(tap)), freeTapHandler);
  // Set right after installing, so the destructor removes the handler even if the "initialize"
  // call on the channel fails.
  servesTaps_ = true;
  return invoke(channel_, "initialize",
                plugins::adoptVariant(plugins::methodArguments(
                    {{"defaultActionName", g_variant_new_string(defaultActionName.c_str())},
                     {"defaultIcon", g_variant_new_string(defaultIcon.c_str())}})));
}

async::Future<void> NotificationFacility::show(plugins::DesktopNotification request) const {
  GVariantBuilder map;
  g_variant_builder_init(&map, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&map, "{sv}", "id", g_variant_new_int64(request.id));
  g_variant_builder_add(&map, "{sv}", "title", g_variant_new_string(request.title.c_str()));
  g_variant_builder_add(&map, "{sv}", "body", g_variant_new_string(request.body.c_str()));
  // "payload" is left out of the dictionary entirely when there is none, rather than sent empty.
  if (request.payload) {
    g_variant_builder_add(&map, "{sv}", "payload", g_variant_new_string(request.payload->c_str()));
  }
  g_variant_builder_add(&map, "{sv}", "category", g_variant_new_string(request.category.c_str()));
  g_variant_builder_add(&map, "{sv}", "defaultActionLabel",
                        g_variant_new_string(request.defaultActionLabel.c_str()));
  // g_variant_new with a builder pointer for `a{sv}` ends that builder. The dictionary goes to the
  // plug-in as the only element of a tuple.
  return invoke(channel_, "show", plugins::adoptVariant(g_variant_new("(a{sv})", &map)));
}

}  // namespace torvane::app::services
