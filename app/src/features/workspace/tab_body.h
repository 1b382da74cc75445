// The body of one workspace tab: built when its session is added, kept while the session exists,
// shown or not.
#pragma once

#include <gtkmm/box.h>

namespace torvane::app::features::workspace {

class TabBody : public Gtk::Box {
 public:
  TabBody() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_hexpand(true);
    set_vexpand(true);
  }

  // Starts the body's work; the panel calls it once, in a turn after the body was built. A hidden
  // body is never drawn, so nothing here may wait for a frame.
  virtual void boot() {}
};

}  // namespace torvane::app::features::workspace
