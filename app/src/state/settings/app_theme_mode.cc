/*
 * Maps theme modes to their stored texts; toString puts the enum's name in front.
 */
#include "app/src/state/settings/app_theme_mode.h"

namespace torvane::app::state {

std::string storedText(AppThemeMode mode) {
  switch (mode) {
    case AppThemeMode::light:
      return "light";
    case AppThemeMode::dark:
      return "dark";
    case AppThemeMode::system:
      return "system";
  }
  // Reached only for a value outside the enum, which reads as system.
  return "system";
}

std::string toString(AppThemeMode mode) {
  return "AppThemeMode." + storedText(mode);
}

}  // namespace torvane::app::state
