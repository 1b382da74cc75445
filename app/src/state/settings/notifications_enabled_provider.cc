/*
 * Holds the notifications switch. It reads the switch from its key, giving true when the key is
 * missing, and hands changes to the notification service rather than writing the key here.
 */
#include "app/src/state/settings/notifications_enabled_provider.h"

#include "app/src/plugins/preference_store/preference_keys.h"

namespace torvane::app::state {

torvane::state::NotifierProvider<NotificationsEnabledNotifier> notificationsEnabledProvider(
    "notificationsEnabledProvider");

async::Future<void> NotificationsEnabledNotifier::setEnabled(bool enabled) {
  // The preferences argument is unused here. A failure from the notification service still reverts
  // the state through change.
  return change(enabled, [enabled](services::Preferences&) {
    return appStateServices().notifications().setEnabled(enabled);
  });
}

std::optional<bool> NotificationsEnabledNotifier::readStored(
    const services::Preferences& preferences) const {
  return preferences.getBool(plugins::preference_keys::kNotificationsEnabled).value_or(true);
}

}  // namespace torvane::app::state
