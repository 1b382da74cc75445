#pragma once

// The application's localisations. Screen texts are English/Spanish pairs at their place of use;
// these objects only tell which of the two the active locale asks for.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/failure.h"

namespace torvane::app {

class AppLocalizations {
 public:
  virtual ~AppLocalizations() = default;
  const std::string& localeName() const { return localeName_; }

  // True when the locale's language (its current code, country and script aside) is "en" or
  // "es".
  static bool isSupported(std::string_view locale);
  // "en", then "es": the first is the fallback.
  static const std::vector<std::string>& supportedLocales();

 protected:
  explicit AppLocalizations(std::string localeName) : localeName_(std::move(localeName)) {}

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
// desktop's preferred locales whose language is supported; else English.
std::string resolveLocale(const std::optional<std::string>& chosen,
                          const std::vector<std::string>& preferred);

// The desktop's preferred locales, most preferred first (from the environment's LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG).
std::vector<std::string> desktopPreferredLocales();

}  // namespace torvane::app
