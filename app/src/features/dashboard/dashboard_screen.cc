#include "app/src/features/dashboard/dashboard_screen.h"

namespace torvane::app {

DashboardScreen::DashboardScreen(BuildContext) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("dashboard");
  set_hexpand(true);
  set_vexpand(true);
}

}  // namespace torvane::app
