#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <functional>

#include "platform/async/fake_clock.h"
#include "platform/ui/root_layer.h"

namespace torvane::ui::testing {

// Runs the main loop until `done` holds; false when it did not within a generous bound.
bool pumpUntil(const std::function<bool()>& done);

// Runs whatever the main loop has ready now.
void pumpPending();

// Delivers a key press to the window the widget is in, as the keyboard would, with the modifiers
// held in `state` (e.g. GDK_SHIFT_MASK).
void pressKey(Gtk::Widget& inWindow, guint keyval, guint state = 0);

// Tells the window it has the keyboard, as the display does when the window is activated: widgets
// that act on keys only with the focus (a tree view's cursor keys) then do, whatever other test
// windows on the display do meanwhile.
void giveKeyboardFocus(Gtk::Widget& inWindow);

// Delivers a primary-button press at (x, y) of the widget's own window.
void clickOn(Gtk::Widget& widget, double x = 1, double y = 1);

// A shown window holding a root layer (on a fake clock) whose content is one focused button.
class RootFixture {
 public:
  RootFixture();
  ~RootFixture();

  async::FakeClock clock;
  Gtk::Window window;
  RootLayer root{clock};
  Gtk::Box content{Gtk::ORIENTATION_VERTICAL};
  Gtk::Button contentButton{"Content"};
};

}  // namespace torvane::ui::testing
