// The application's logo, as the title bar, the About dialog and the settings show it.
#pragma once

#include <gtkmm/image.h>

namespace torvane::app::features::common {

inline constexpr char kAppLogoAsset[] = "assets/app_icon_transparent.png";

// The logo scaled to `pixels` high and wide, named "app-logo". Managed. A missing asset file
// shows the theme's generic application icon instead of failing the screen.
Gtk::Image& makeAppLogo(int pixels);

}  // namespace torvane::app::features::common
