/*
 * Maps locale names onto the languages the application has texts for. languageCodeOf and
 * countryCodeOf split a name such as "es_MX.UTF-8" into a lower-case language and an upper-case
 * country. supportedLocaleOf tries language_COUNTRY, then the language alone, against
 * supportedLocales. resolveLocale uses it to pick the language to show, falling back to the source
 * language. lookupAppLocalizations uses it to build the localisation object, throwing for a name
 * that is not supported.
 */
#include "app/l10n/gen/app_localizations.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <utility>

#include "app/l10n/gen/app_localizations_en.h"
#include "app/l10n/gen/app_localizations_es.h"
#include "platform/ui/texts.h"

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

// The country of a locale name, upper case ("es_mx.UTF-8" gives "MX"); empty without one.
std::string countryCodeOf(std::string_view locale) {
  // The country starts after the first '-' or '_' and ends before '.' or '@'. For "es_mx.UTF-8",
  // start is 2 and '.' is at 5, so the length is 5-2-1=2 and the code is "MX". Without '.' or '@',
  // find gives npos, the length wraps to a huge value, and substr clamps it to the rest of the
  // name.
  const std::size_t start = locale.find_first_of("-_");
  if (start == std::string_view::npos) return {};
  std::string code(locale.substr(start + 1, locale.find_first_of(".@", start) - start - 1));
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_toupper(c)); });
  return code;
}

}  // namespace

std::string languageCodeOf(std::string_view locale) {
  // Without any separator, end is npos and the whole name is the language; an empty name gives an
  // empty code, which no supported locale matches.
  const auto end = locale.find_first_of("-_.@");
  std::string code(locale.substr(0, end));
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  // The replacement runs after lower-casing, so "IW_il" also gives "he".
  for (const auto& [old, current] : kReplacedLanguages) {
    if (code == old) return std::string(current);
  }
  return code;
}

std::vector<std::string> AppLocalizations::supportedLocales() {
  // The source language goes first and is skipped among the catalogue languages, so it appears
  // once.
  std::vector<std::string> locales{std::string(ui::kSourceLanguage)};
  for (std::string& language : ui::catalogueLanguages()) {
    if (language != ui::kSourceLanguage) locales.push_back(std::move(language));
  }
  return locales;
}

std::optional<std::string> AppLocalizations::supportedLocaleOf(std::string_view locale) {
  const std::string language = languageCodeOf(locale);
  const std::vector<std::string> supported = supportedLocales();
  const auto offered = [&](const std::string& code) {
    return std::find(supported.begin(), supported.end(), code) != supported.end();
  };
  const std::string country = countryCodeOf(locale);
  // The country is tried first. "pt_BR" gives "pt_BR" when that catalogue exists; "es-MX" gives
  // "es" when only "es" is offered.
  if (!country.empty() && offered(language + "_" + country)) return language + "_" + country;
  if (offered(language)) return language;
  return std::nullopt;
}

UnsupportedLocaleError::UnsupportedLocaleError(std::string_view locale)
    : ProgrammingError("AppLocalizations.delegate failed to load unsupported locale \"" +
                       std::string(locale) + "\".") {}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale) {
  const std::optional<std::string> supported = AppLocalizations::supportedLocaleOf(locale);
  if (!supported) throw UnsupportedLocaleError(locale);
  // Only "en" and "es" have their own classes; any other supported locale, including a
  // language_COUNTRY one, gets the base class carrying its name.
  if (*supported == "en") return std::make_unique<AppLocalizationsEn>();
  if (*supported == "es") return std::make_unique<AppLocalizationsEs>();
  return std::make_unique<AppLocalizations>(*supported);
}

std::string resolveLocale(const std::optional<std::string>& chosen,
                          const std::vector<std::string>& preferred) {
  const std::string fallback(ui::kSourceLanguage);
  // An unsupported chosen locale falls straight to the fallback; the preferred list is not
  // consulted.
  if (chosen) return AppLocalizations::supportedLocaleOf(*chosen).value_or(fallback);
  for (const std::string& locale : preferred) {
    if (std::optional<std::string> supported = AppLocalizations::supportedLocaleOf(locale)) {
      return *supported;
    }
  }
  return fallback;
}

std::vector<std::string> desktopPreferredLocales() {
  std::vector<std::string> locales;
  // GLib returns a null-terminated array that it owns, so each name is copied into a string.
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) {
    locales.emplace_back(*name);
  }
  return locales;
}

}  // namespace torvane::app
