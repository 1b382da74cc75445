#include "app/l10n/gen/app_localizations.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <utility>

#include "app/l10n/gen/app_localizations_en.h"
#include "app/l10n/gen/app_localizations_es.h"

namespace torvane::app {

namespace {

// Language codes the IANA registry has replaced, with their current ones.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kReplacedLanguages{{
    {"iw", "he"},
    {"in", "id"},
    {"ji", "yi"},
    {"jw", "jv"},
    {"mo", "ro"},
    {"tl", "fil"},
}};

}  // namespace

std::string languageCodeOf(std::string_view locale) {
  const auto end = locale.find_first_of("-_.@");
  std::string code(locale.substr(0, end));
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  for (const auto& [old, current] : kReplacedLanguages) {
    if (code == old) return std::string(current);
  }
  return code;
}

const std::vector<std::string>& AppLocalizations::supportedLocales() {
  static const std::vector<std::string> locales{"en", "es"};
  return locales;
}

bool AppLocalizations::isSupported(std::string_view locale) {
  const std::string language = languageCodeOf(locale);
  const auto& supported = supportedLocales();
  return std::find(supported.begin(), supported.end(), language) != supported.end();
}

UnsupportedLocaleError::UnsupportedLocaleError(std::string_view locale)
    : ProgrammingError("AppLocalizations.delegate failed to load unsupported locale \"" +
                       std::string(locale) + "\".") {}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale) {
  const std::string language = languageCodeOf(locale);
  if (language == "en") return std::make_unique<AppLocalizationsEn>();
  if (language == "es") return std::make_unique<AppLocalizationsEs>();
  throw UnsupportedLocaleError(locale);
}

std::string resolveLocale(const std::optional<std::string>& chosen,
                          const std::vector<std::string>& preferred) {
  const std::string fallback = AppLocalizations::supportedLocales().front();
  if (chosen) return AppLocalizations::isSupported(*chosen) ? languageCodeOf(*chosen) : fallback;
  for (const std::string& locale : preferred) {
    if (AppLocalizations::isSupported(locale)) return languageCodeOf(locale);
  }
  return fallback;
}

std::vector<std::string> desktopPreferredLocales() {
  std::vector<std::string> locales;
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) {
    locales.emplace_back(*name);
  }
  return locales;
}

}  // namespace torvane::app
