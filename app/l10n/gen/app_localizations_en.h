// The English localisation, what lookupAppLocalizations gives for "en": it carries no texts, its
// class tells the language. Written by hand.
#pragma once

#include "app/l10n/gen/app_localizations.h"

namespace torvane::app {

class AppLocalizationsEn : public AppLocalizations {
 public:
  AppLocalizationsEn() : AppLocalizations("en") {}
};

}  // namespace torvane::app
