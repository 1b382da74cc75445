/*
 * Records desktop notifications by running a real NotificationService on a private messenger. The
 * constructor registers onCall for the desktop notifications channel, builds Preferences over the
 * preference store channel with no stored values, and waits for the service to initialize. onCall
 * records the id, title and body of each "show" request and answers every call with success. The
 * destructor destroys the service, clears the messenger's handlers and only then releases the
 * messenger.
 */
#include "tests/unit/tunnels_state/recorded_notifications.h"

#include <map>
#include <utility>

#include "app/src/plugins/channel_names.h"
#include "app/src/services/notification_facility.h"
#include "app/src/services/preferences.h"
#include "platform/sys/channel_client.h"
#include "tests/fixtures/main_loop/await_future.h"

namespace torvane::testing {

namespace {

// "&s" borrows the string from the dictionary, so it is copied into the returned std::string; a
// missing or non-string entry gives "".
std::string stringEntry(GVariant* dictionary, const char* key) {
  const char* value = nullptr;
  return g_variant_lookup(dictionary, key, "&s", &value) ? value : "";
}

}  // namespace

RecordedNotifications::RecordedNotifications(async::Clock& clock)
    : messenger_(torvane_messenger_new()) {
  torvane_messenger_set_method_handler(messenger_, app::kDesktopNotificationsChannel, onCall, this,
                                       nullptr);
  auto preferences = std::make_shared<app::Preferences>(
      sys::ChannelClient(messenger_, app::kPreferenceStoreChannel),
      std::map<std::string, app::Preferences::Value>{});
  service_ = std::make_unique<app::NotificationService>(
      std::make_shared<app::NotificationFacility>(messenger_),
      [preferences] {
        return async::Future<std::shared_ptr<app::Preferences>>::ready(preferences);
      },
      clock);
  awaitFuture(service_->initialize()).value();
}

RecordedNotifications::~RecordedNotifications() {
  // The service goes first, while the messenger it was built on still exists.
  service_.reset();
  // Notifications still on their way must not reach a recorder that is gone.
  torvane_messenger_clear_handlers(messenger_);
  g_object_unref(messenger_);
}

std::vector<std::string> RecordedNotifications::titles() const {
  std::vector<std::string> titles;
  for (const ShownNotification& shown : shown_) titles.push_back(shown.title);
  return titles;
}

void RecordedNotifications::onCall(const char* method, GVariant* args, TorvaneMethodCall* call,
                                   void* self) {
  // Calls other than "show" are not recorded but still answered, so the caller's call completes.
  if (std::string(method) == "show" && args != nullptr) {
    GVariant* request = g_variant_get_child_value(args, 0);
    ShownNotification shown;
    // The id stays 0 when the request has no "id" entry.
    g_variant_lookup(request, "id", "x", &shown.id);
    shown.title = stringEntry(request, "title");
    shown.body = stringEntry(request, "body");
    g_variant_unref(request);
    static_cast<RecordedNotifications*>(self)->shown_.push_back(std::move(shown));
  }
  torvane_method_call_respond_success(call, nullptr);
}

}  // namespace torvane::testing
