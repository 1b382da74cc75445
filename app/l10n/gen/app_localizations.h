// The application's localisations. The texts are not here: screens name them by their English
// message ids (ui::tr), and every other language's texts are in its message catalogue
// (po/<language>.po). These objects tell which language the active locale asks for.
// Written by hand, like the rest of l10n/gen/; nothing generates them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/failure.h"

namespace torvane::app {

class AppLocalizations {
 public:
  // Any language with a catalogue; English and Spanish have classes of their own.
  explicit AppLocalizations(std::string localeName) : localeName_(std::move(localeName)) {}
  virtual ~AppLocalizations() = default;
  const std::string& localeName() const { return localeName_; }

  // "en", the language of the message ids and so the fallback, then every language with a
  // message catalogue ("es"…), sorted.
  static std::vector<std::string> supportedLocales();
  // The supported locale a locale asks for, its country and script aside: "es-MX" gives "es".
  // A catalogue of a language and country ("pt_BR") is taken before its language's ("pt").
  // Nothing when neither is supported.
  static std::optional<std::string> supportedLocaleOf(std::string_view locale);
  static bool isSupported(std::string_view locale) { return supportedLocaleOf(locale).has_value(); }

 private:
  std::string localeName_;
};

// Asked for a locale the application has no texts for; the running application never asks.
class UnsupportedLocaleError : public async::ProgrammingError {
 public:
  explicit UnsupportedLocaleError(std::string_view locale);
  std::string printed() const override { return message(); }
};

// The localisation of a supported locale ("en", "es-MX", "es_AR.UTF-8"…); anything else fails
// with UnsupportedLocaleError.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale);

// The language code of a locale name, lower case, deprecated codes replaced by their current
// ones ("iw_IL.UTF-8" gives "he").
std::string languageCodeOf(std::string_view locale);

// The supported locale the application shows: a chosen locale wins; else the first of the
// desktop's preferred locales that is supported; else English.
std::string resolveLocale(const std::optional<std::string>& chosen,
                          const std::vector<std::string>& preferred);

// The desktop's preferred locales, most preferred first (from the environment's LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG).
std::vector<std::string> desktopPreferredLocales();

}  // namespace torvane::app
