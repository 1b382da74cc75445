#pragma once

#include "app/l10n/gen/app_localizations.h"

namespace torvane::app {

class AppLocalizationsEn : public AppLocalizations {
 public:
  AppLocalizationsEn() : AppLocalizations("en") {}
};

}  // namespace torvane::app
