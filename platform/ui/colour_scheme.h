// The light and dark colour schemes and the user's theme choice.
#pragma once

namespace torvane::ui {

enum class ColourScheme { light, dark };

// The user's choice in the settings; `system` follows the desktop's colour scheme.
enum class ThemeMode { light, dark, system };

}  // namespace torvane::ui
