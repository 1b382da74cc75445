/*
 * Builds the named logo from the installed asset, scaled to fit a square of `pixels`. If loading
 * throws a Glib::Error, it falls back to a themed icon at that pixel size.
 */
#include "app/src/features/common/app_logo.h"

#include <gdkmm/pixbuf.h>
#include <glibmm/error.h>

#include "app/src/plugins/app_assets.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::common {

Gtk::Image& makeAppLogo(int pixels) {
  auto& logo = ui::named(*Gtk::manage(new Gtk::Image()), "app-logo");
  try {
    // The `true` keeps the image's aspect ratio, so a non-square asset fits inside the square.
    logo.set(Gdk::Pixbuf::create_from_file(plugins::installedAssetPath(kAppLogoAsset), pixels,
                                           pixels, true));
  } catch (const Glib::Error&) {
    logo.set_from_icon_name("application-x-executable", Gtk::ICON_SIZE_DIALOG);
    logo.set_pixel_size(pixels);
  }
  return logo;
}

}  // namespace torvane::app::features::common
