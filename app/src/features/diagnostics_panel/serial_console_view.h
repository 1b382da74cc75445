// The serial console's text: the lines that pass the filter, light green on near-black, each
// line's first match black on yellow. Only the lines on screen are laid out and drawn, so a
// filter over a large output shows at once. Any stretch of characters is selected as in a
// terminal: a drag, a double-click for a word, a triple-click for a line, Shift with the arrows,
// Ctrl+A; Ctrl+C or the context menu (right-click, Menu key) copies it.
#pragma once

#include <gdkmm/types.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrollbar.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/features/diagnostics_panel/serial_lines.h"

namespace torvane::app::features::diagnostics_panel {

class SerialConsoleView : public Gtk::Grid {
 public:
  SerialConsoleView();
  ~SerialConsoleView() override;

  // Shows the lines of `lines` that `filter` keeps, where the view was scrolled as far as they
  // reach; the number shown. The view reads `lines` until the next call.
  std::size_t show(const SerialLines& lines, std::string_view filter);

  // The lines shown, in order, with their marks.
  const std::vector<SerialLines::Shown>& shown() const { return shown_; }

  // A place between two characters: a shown line and a byte offset on a character boundary.
  struct Position {
    std::size_t line = 0;
    std::size_t byte = 0;
    auto operator<=>(const Position&) const = default;
  };

  // The selected characters, a line break between lines; empty when nothing is selected.
  std::string selectedText() const;
  // Where the character after `position` is drawn, in the canvas' coordinates: its left edge,
  // half-way down its line.
  Gdk::Point pointOf(Position position) const;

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
  Position positionAt(double x, double y) const;
  void select(Position from, Position to);
  void selectAll();
  void selectAround(Position at, int clicks);
  void copySelection();
  void offerMenu(const GdkEvent* event);
  void moveCursorTo(Position to, bool extend);
  Position stepped(std::ptrdiff_t characters) const;
  Position linesAway(std::ptrdiff_t lines) const;
  void keepInView(Position position);
  void drawSelection(const Cairo::RefPtr<Cairo::Context>& cairo, std::size_t index, double y,
                     double left, double width, PangoAttrList* attributes);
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
  // The selection runs from the anchor to the cursor; none while they meet.
  Position anchor_;
  Position cursor_;
  bool dragging_ = false;

  sigc::connection resized_;
  guint scrolling_ = 0;
  gint64 scrollStart_ = -1;
  double scrollFrom_ = 0;
};

}  // namespace torvane::app::features::diagnostics_panel
