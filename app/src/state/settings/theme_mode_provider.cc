/*
 * Keeps the app's theme choice in preferences under the theme-mode key: setTheme hands the chosen
 * mode and a writer for its stored text to the base notifier's change, and readStored turns that
 * text back into a mode.
 */
#include "app/src/state/settings/theme_mode_provider.h"

#include <string>

#include "app/src/plugins/preference_store/preference_keys.h"

namespace torvane::app::state {

torvane::state::NotifierProvider<ThemeModeNotifier> themeModeProvider("themeModeProvider");

async::Future<void> ThemeModeNotifier::setTheme(AppThemeMode mode) {
  return change(mode, [text = storedText(mode)](services::Preferences& preferences) {
    return preferences.setString(plugins::preference_keys::kThemeMode, text);
  });
}

std::optional<AppThemeMode> ThemeModeNotifier::readStored(
    const services::Preferences& preferences) const {
  const std::optional<std::string> text =
      preferences.getString(plugins::preference_keys::kThemeMode);
  if (!text) return std::nullopt;
  if (*text == "light") return AppThemeMode::light;
  if (*text == "dark") return AppThemeMode::dark;
  // The match is exact, so "Dark" or an empty string loads as system.
  return AppThemeMode::system;
}

}  // namespace torvane::app::state
