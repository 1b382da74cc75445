// The Spanish localisation, what lookupAppLocalizations gives for "es": it carries no texts, its
// class tells the language. Written by hand.
#pragma once

#include "app/l10n/gen/app_localizations.h"

namespace torvane::app {

class AppLocalizationsEs : public AppLocalizations {
 public:
  AppLocalizationsEs() : AppLocalizations("es") {}
};

}  // namespace torvane::app
