// The serial console's text: the lines that pass the filter, light green on near-black, each
// line's first match black on yellow. Only the lines on screen are laid out and drawn, so a
// filter over a large output shows at once. Lines are selected with the pointer or the keyboard
// (Shift with the arrows, Ctrl+A) and copied with Ctrl+C.
#pragma once

#include <gtkmm/adjustment.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrollbar.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/features/diagnostics_panel/serial_lines.h"

namespace torvane::app {

class SerialConsoleView : public Gtk::Grid {
 public:
  SerialConsoleView();
  ~SerialConsoleView() override;

  // Shows the lines of `lines` that `filter` keeps, where the view was scrolled as far as they
  // reach; the number shown. The view reads `lines` until the next call.
  std::size_t show(const SerialLines& lines, std::string_view filter);

  // The lines shown, in order, with their marks.
  const std::vector<SerialLines::Shown>& shown() const { return shown_; }

  // Selects the shown lines from `first` to `last` (either order), as a drag over them does.
  void select(std::size_t first, std::size_t last);
  // The selected lines, each followed by a line break.
  std::string selectedText() const;

  Glib::RefPtr<Gtk::Adjustment> verticalAdjustment() { return vertical_; }
  // What takes the focus, the pointer and the keys.
  Gtk::Widget& canvas() { return canvas_; }

  // Scrolls to the end once the next frame has been drawn, easing out over 300 ms.
  void scrollToEndSoon();
  // Leaves the view where the scrolling has brought it.
  void stopScrolling();

 private:
  void measureFont();
  void updateAdjustments();
  bool draw(const Cairo::RefPtr<Cairo::Context>& cairo);
  bool onScroll(GdkEventScroll* event);
  bool onPress(GdkEventButton* event);
  bool onMotion(GdkEventMotion* event);
  bool onKey(GdkEventKey* event);
  std::size_t lineAt(double y) const;
  void moveCursor(std::ptrdiff_t by, bool extend);
  void keepInView(std::size_t line);
  bool step(const Glib::RefPtr<Gdk::FrameClock>& clock);

  Gtk::DrawingArea canvas_;
  Glib::RefPtr<Gtk::Adjustment> vertical_;
  Glib::RefPtr<Gtk::Adjustment> horizontal_;
  Gtk::Scrollbar verticalBar_;
  Gtk::Scrollbar horizontalBar_;
  Glib::RefPtr<Pango::Layout> layout_;
  int lineHeight_ = 16;
  int charWidth_ = 8;
  std::size_t longest_ = 0;

  std::vector<SerialLines::Shown> shown_;
  // The selection runs from the anchor to the cursor, both included.
  std::optional<std::size_t> anchor_;
  std::size_t cursor_ = 0;
  bool dragging_ = false;

  sigc::connection resized_;
  guint scrolling_ = 0;
  gint64 scrollStart_ = -1;
  double scrollFrom_ = 0;
};

}  // namespace torvane::app
