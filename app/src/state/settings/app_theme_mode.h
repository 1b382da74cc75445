// Light, dark, or following the desktop.
#pragma once

#include <string>

namespace torvane::app::state {

enum class AppThemeMode { light, dark, system };

// "AppThemeMode." and the value's name.
std::string toString(AppThemeMode mode);
// "light", "dark" or "system", as stored.
std::string storedText(AppThemeMode mode);

}  // namespace torvane::app::state
