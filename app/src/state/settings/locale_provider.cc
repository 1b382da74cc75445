/*
 * Stores the interface language as its code, with the text "system" standing for following the
 * system, and reads it back the same way.
 */
#include "app/src/state/settings/locale_provider.h"

#include "app/src/plugins/preference_store/preference_keys.h"

namespace torvane::app::state {

namespace {

constexpr char kFollowSystem[] = "system";

}  // namespace

torvane::state::NotifierProvider<LocaleNotifier> localeProvider("localeProvider");

async::Future<void> LocaleNotifier::setLocale(std::optional<std::string> languageCode) {
  // None is written as "system", so once set the key always holds a text.
  const std::string text = languageCode.value_or(kFollowSystem);
  return change(std::move(languageCode), [text](services::Preferences& preferences) {
    return preferences.setString(plugins::preference_keys::kAppLocale, text);
  });
}

std::optional<std::optional<std::string>> LocaleNotifier::readStored(
    const services::Preferences& preferences) const {
  const std::optional<std::string> text =
      preferences.getString(plugins::preference_keys::kAppLocale);
  // A missing key and "system" both give none, which leaves the default of following the system;
  // any other text is taken as a language code.
  if (!text || *text == kFollowSystem) return std::nullopt;
  return std::optional<std::string>(*text);
}

}  // namespace torvane::app::state
