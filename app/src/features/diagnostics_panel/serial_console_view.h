// The serial console's text: the lines that pass the filter, light green on near-black, each
// line's first match black on yellow, selectable, scrolling vertically.
#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <cstddef>
#include <string_view>

#include "app/src/features/diagnostics_panel/serial_lines.h"

namespace torvane::app {

class SerialConsoleView : public Gtk::ScrolledWindow {
 public:
  SerialConsoleView();
  ~SerialConsoleView() override;

  // Shows the lines of `lines` that `filter` keeps; the number shown.
  std::size_t show(const SerialLines& lines, std::string_view filter);

  // Scrolls to the end once the next frame has been drawn, easing out over 300 ms.
  void scrollToEndSoon();
  // Leaves the view where the scrolling has brought it.
  void stopScrolling();

  Gtk::TextView& text() { return text_; }

 private:
  bool step(const Glib::RefPtr<Gdk::FrameClock>& clock);

  Gtk::TextView text_;
  Glib::RefPtr<Gtk::TextTag> match_;
  guint scrolling_ = 0;
  gint64 scrollStart_ = -1;
  double scrollFrom_ = 0;
  double lastUpper_ = -1;
};

}  // namespace torvane::app
