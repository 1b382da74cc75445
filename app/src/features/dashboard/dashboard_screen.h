// The home screen. For now its frame only: the screens of the dashboard fill it.
#pragma once

#include <gtkmm/box.h>

namespace torvane::app {

class DashboardScreen : public Gtk::Box {
 public:
  DashboardScreen();
};

}  // namespace torvane::app
