// Whether desktop notifications are shown: "notifications_enabled".
#pragma once

#include "app/src/state/settings/stored_setting_notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

// On by default.
class NotificationsEnabledNotifier : public StoredSettingNotifier<bool> {
 public:
  // Also switches the notification service, which stores the value.
  async::Future<void> setEnabled(bool enabled);

 protected:
  bool defaultValue() const override { return true; }
  std::optional<bool> readStored(const services::Preferences& preferences) const override;
};

extern torvane::state::NotifierProvider<NotificationsEnabledNotifier> notificationsEnabledProvider;

}  // namespace torvane::app::state
