/*
 * Calls a theme dark when the relative luminance of its page colour is below one half.
 */
#include "app/src/features/workspace/strip/workspace_style.h"

#include <gtkmm/stylecontext.h>

namespace torvane::app::features::workspace {

bool darkThemeShown(Gtk::Widget& widget) {
  Gdk::RGBA page;
  // A theme without that colour counts as light.
  if (!widget.get_style_context()->lookup_color("torvane_page", page)) return false;
  const double luminance =
      0.2126 * page.get_red() + 0.7152 * page.get_green() + 0.0722 * page.get_blue();
  return luminance < 0.5;
}

}  // namespace torvane::app::features::workspace
