// The theme setting: "theme_mode".
#pragma once

#include "app/src/state/settings/app_theme_mode.h"
#include "app/src/state/settings/stored_setting_notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

// System by default; "light" and "dark" load as themselves, any other text as system.
class ThemeModeNotifier : public StoredSettingNotifier<AppThemeMode> {
 public:
  async::Future<void> setTheme(AppThemeMode mode);

 protected:
  AppThemeMode defaultValue() const override { return AppThemeMode::system; }
  std::optional<AppThemeMode> readStored(const services::Preferences& preferences) const override;
};

extern torvane::state::NotifierProvider<ThemeModeNotifier> themeModeProvider;

}  // namespace torvane::app::state
