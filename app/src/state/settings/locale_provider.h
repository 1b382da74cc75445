// The interface language setting: "app_locale". None follows the system.
#pragma once

#include <optional>
#include <string>

#include "app/src/state/settings/stored_setting_notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

// The value is a language code alone ("en", "es"), or none.
class LocaleNotifier : public StoredSettingNotifier<std::optional<std::string>> {
 public:
  // Stores the language code, or "system" for none.
  async::Future<void> setLocale(std::optional<std::string> languageCode);

 protected:
  std::optional<std::string> defaultValue() const override { return std::nullopt; }
  std::optional<std::optional<std::string>> readStored(
      const services::Preferences& preferences) const override;
};

extern torvane::state::NotifierProvider<LocaleNotifier> localeProvider;

}  // namespace torvane::app::state
