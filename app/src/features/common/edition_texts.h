// The edition and build of this release, as the About dialog and the settings show them.
#pragma once

#include <string>

#include "platform/ui/texts.h"

namespace torvane::app::features::common {

inline std::string editionText() {
  return ui::tr("Edition 26H2");
}

inline std::string buildText() {
  return ui::tr("Build 20260715.1");
}

}  // namespace torvane::app::features::common
