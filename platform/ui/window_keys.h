// Keys a part of the window takes before the focused widget sees them: a terminal passes every key
// to its shell, so a key meant for the window around it has to be caught on the way in.
#pragma once

#include <gtkmm/widget.h>

#include <functional>

namespace torvane::ui {

class WindowKeys {
 public:
  // `take` is shown every key press of the window `owner` is in, before its focused widget; true
  // when it used the key. It follows `owner` into whichever window it is put.
  WindowKeys(Gtk::Widget& owner, std::function<bool(GdkEventKey*)> take);
  ~WindowKeys();
  WindowKeys(const WindowKeys&) = delete;
  WindowKeys& operator=(const WindowKeys&) = delete;

 private:
  void attach();

  Gtk::Widget& owner_;
  std::function<bool(GdkEventKey*)> take_;
  sigc::connection hierarchy_;
  sigc::connection keys_;
};

// The key's modifiers among those shortcuts use (Shift, Ctrl, Alt, Super…), without Caps Lock.
guint shortcutModifiers(const GdkEventKey& event);

}  // namespace torvane::ui
