/*
 * Draws a scrollable, selectable view of the filtered serial lines on a drawing area with two
 * scrollbars of its own. show() copies the filtered lines and resets the selection, and
 * updateAdjustments() sizes both scroll ranges from the line count, the longest line and the
 * measured monospace font. draw() lays out only the rows inside the window, using one Pango layout
 * that draw, positionAt and pointOf each refill with a line's text before use. Pointer and key
 * handlers turn pixels or moves into Positions, and every selection change goes through select(),
 * which clamps both ends, keeps the cursor visible and redraws. scrollToEndSoon() eases the
 * vertical adjustment to its end from a frame-clock tick callback.
 */
#include "app/src/features/diagnostics_panel/serial_console_view.h"

#include <gdk/gdkkeysyms.h>
#include <gdkmm/frameclock.h>
#include <glibmm/main.h>
#include <gtkmm/clipboard.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/ui/after_layout.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

// Frame-clock times are in microseconds, so this is a 300 ms scroll to the end.
constexpr double kScrollMicroseconds = 300'000;
// Padding in pixels on every side of the text: it is added twice to the content size and
// subtracted when pixels are mapped to lines and characters.
constexpr int kMargin = 8;
// Rows, or character widths sideways, moved per wheel notch; smooth-scroll deltas are scaled by it
// too.
constexpr double kWheelLines = 3;

// Light green on near-black; the match black on yellow; the selection on a muted blue.
constexpr double kBackground[] = {0x12 / 255.0, 0x12 / 255.0, 0x12 / 255.0};
// Cairo takes channels from 0 to 1; drawSelection scales these to Pango's 16-bit channels.
constexpr double kSelection[] = {0x26 / 255.0, 0x4f / 255.0, 0x78 / 255.0};
// Pango's 16-bit channels; draw divides by 65535 to paint the caret in the same colour through
// Cairo.
constexpr guint16 kText[] = {0xb9b9, 0xf6f6, 0xcaca};

// Cubic ease-out over t in 0..1: fast at first, then slowing; t 0 gives 0, 0.5 gives 0.875, 1
// gives 1.
double easeOut(double t) {
  const double left = 1 - t;
  return 1 - left * left * left;
}

// A value beyond the new end is brought back to it. An adjustment that already fits is left
// alone: reconfiguring it would lay the scrollbars out again, and with them this view.
void fit(const Glib::RefPtr<Gtk::Adjustment>& adjustment, double upper, double page, double step) {
  // The largest value that still shows a full page: with value 500, upper 800 and page 400 this
  // gives 400; content shorter than the page gives 0.
  const double value = std::min(adjustment->get_value(), std::max(0.0, upper - page));
  if (adjustment->get_upper() == upper && adjustment->get_page_size() == page &&
      adjustment->get_value() == value) {
    return;
  }
  // The page increment is one step short of a page, and at least 1 pixel for a very small view.
  adjustment->configure(value, 0, upper, step, std::max(page - step, 1.0), page);
}

// Pango ranges are byte offsets into the UTF-8 text set on the layout, so begin and end are byte
// offsets into the shown line.
PangoAttribute* spanning(PangoAttribute* attribute, std::size_t begin, std::size_t end) {
  attribute->start_index = static_cast<guint>(begin);
  attribute->end_index = static_cast<guint>(end);
  return attribute;
}

// What a double-click takes as one word: an address, a path or an error code stays whole.
bool inWord(unsigned char c) {
  // Every byte from 0x80 up counts as a word byte, so a multibyte character, whose lead byte is
  // what gets tested, never splits a word.
  return c >= 0x80 || std::isalnum(c) != 0 || std::strchr("._-:/@%+~", c) != nullptr;
}

// Past the end, or when no further character is found, this returns the text size, so stepping
// loops stop at the line's end.
std::size_t nextCharacter(std::string_view text, std::size_t byte) {
  if (byte >= text.size()) return text.size();
  const char* end = text.data() + text.size();
  const char* next = g_utf8_find_next_char(text.data() + byte, end);
  return next == nullptr ? text.size() : static_cast<std::size_t>(next - text.data());
}

// Returns 0 at the start of the line or when no earlier character is found.
std::size_t previousCharacter(std::string_view text, std::size_t byte) {
  if (byte == 0) return 0;
  const char* before = g_utf8_find_prev_char(text.data(), text.data() + byte);
  return before == nullptr ? 0 : static_cast<std::size_t>(before - text.data());
}

std::size_t charactersBefore(std::string_view text, std::size_t byte) {
  // Counts characters, not bytes, before `byte`; linesAway uses it as the column so that up and
  // down keep the column across multibyte text.
  return static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(byte)));
}

// The byte offset of the character `count` characters in, or the end of a shorter line.
std::size_t byteOfCharacter(std::string_view text, std::size_t count) {
  std::size_t byte = 0;
  // For "aé b" and a count of 3 the byte goes 0, 1, 3, 4, since "é" takes two bytes.
  for (std::size_t i = 0; i < count && byte < text.size(); ++i) byte = nextCharacter(text, byte);
  return byte;
}

}  // namespace

// The adjustments start with empty ranges and get real ones from updateAdjustments once the font
// is measured and the canvas is allocated.
SerialConsoleView::SerialConsoleView()
    : vertical_(Gtk::Adjustment::create(0, 0, 0)),
      horizontal_(Gtk::Adjustment::create(0, 0, 0)),
      verticalBar_(vertical_, Gtk::ORIENTATION_VERTICAL),
      horizontalBar_(horizontal_, Gtk::ORIENTATION_HORIZONTAL) {
  set_hexpand(true);
  set_vexpand(true);
  ui::named(canvas_, "serial-console-text");
  ui::addStyleClasses(canvas_, "tool-console");
  canvas_.set_hexpand(true);
  canvas_.set_vexpand(true);
  canvas_.set_can_focus(true);
  canvas_.get_accessible()->set_name(ui::tr("Serial output"));
  // Motion is asked for only while button 1 is held, which is when a drag can extend the
  // selection.
  canvas_.add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::BUTTON_PRESS_MASK |
                     Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK | Gdk::KEY_PRESS_MASK |
                     Gdk::FOCUS_CHANGE_MASK);
  canvas_.signal_draw().connect(sigc::mem_fun(*this, &SerialConsoleView::draw));
  canvas_.signal_scroll_event().connect(sigc::mem_fun(*this, &SerialConsoleView::onScroll));
  canvas_.signal_button_press_event().connect(sigc::mem_fun(*this, &SerialConsoleView::onPress));
  // A release ends any drag, so later motion no longer moves the selection.
  canvas_.signal_button_release_event().connect([this](GdkEventButton*) {
    dragging_ = false;
    return true;
  });
  canvas_.signal_motion_notify_event().connect(sigc::mem_fun(*this, &SerialConsoleView::onMotion));
  // Connected before the default handler, so a key this view handles and returns true for goes no
  // further.
  canvas_.signal_key_press_event().connect(sigc::mem_fun(*this, &SerialConsoleView::onKey), false);
  // The caret shows only with the keyboard.
  canvas_.signal_focus_in_event().connect([this](GdkEventFocus*) {
    canvas_.queue_draw();
    return false;
  });
  canvas_.signal_focus_out_event().connect([this](GdkEventFocus*) {
    canvas_.queue_draw();
    return false;
  });
  // Opened from the keyboard: with no event, offerMenu places the menu at the cursor.
  canvas_.signal_popup_menu().connect([this] {
    offerMenu(nullptr);
    return true;
  });
  // The scrollbars take a change of their adjustments only outside a layout pass.
  canvas_.signal_size_allocate().connect([this](Gtk::Allocation&) {
    // Several allocations in one layout pass schedule only one pending update.
    if (!resized_.connected()) {
      resized_ = ui::afterLayout([this] { updateAdjustments(); });
    }
  });
  // A theme change makes a new layout and new metrics, which also rescales the scroll ranges.
  canvas_.signal_style_updated().connect([this] { measureFont(); });
  for (const Glib::RefPtr<Gtk::Adjustment>& adjustment : {vertical_, horizontal_}) {
    // Every scroll, whether by a bar, the wheel, a key or the animation, redraws, since draw reads
    // both values directly.
    adjustment->signal_value_changed().connect([this] { canvas_.queue_draw(); });
  }
  attach(canvas_, 0, 0);
  attach(verticalBar_, 1, 0);
  attach(horizontalBar_, 0, 1);
  measureFont();
}

SerialConsoleView::~SerialConsoleView() {
  // Removes the tick callback and any pending layout callback so neither runs against a destroyed
  // view.
  stopScrolling();
  resized_.disconnect();
}

void SerialConsoleView::measureFont() {
  // A new layout follows the canvas' current Pango context after a style change.
  layout_ = canvas_.create_pango_layout("");
  layout_->set_font_description(Pango::FontDescription("monospace 9"));
  // A "\r" kept in a line is drawn, not taken for the end of a paragraph.
  pango_layout_set_single_paragraph_mode(layout_->gobj(), TRUE);
  const Pango::FontMetrics metrics =
      layout_->get_context()->get_metrics(layout_->get_font_description());
  // Ascent plus descent plus 2 pixels of spacing; at least 1 because draw and positionAt divide by
  // it.
  lineHeight_ = std::max(1, PANGO_PIXELS(metrics.get_ascent() + metrics.get_descent()) + 2);
  charWidth_ = std::max(1, PANGO_PIXELS(metrics.get_approximate_char_width()));
  updateAdjustments();
}

std::size_t SerialConsoleView::show(const SerialLines& lines, std::string_view filter) {
  shown_ = lines.filtered(filter);
  // Taken from the lines rather than from the filtered result, so the horizontal range depends
  // only on `lines`.
  longest_ = lines.longestLine();
  // Old positions index lines of the previous result, so the selection and caret go back to the
  // start.
  anchor_ = {};
  cursor_ = {};
  // The scroll value is only clamped by fit, so the view stays where it was as far as the new
  // lines reach.
  updateAdjustments();
  canvas_.queue_draw();
  return shown_.size();
}

void SerialConsoleView::updateAdjustments() {
  const double height = canvas_.get_allocated_height();
  const double width = canvas_.get_allocated_width();
  // For example, 100 lines of 16 pixels give 1616 pixels of content with the margins.
  const double total = static_cast<double>(shown_.size()) * lineHeight_ + 2 * kMargin;
  const double wide = static_cast<double>(longest_) * charWidth_ + 2 * kMargin;
  // An upper of at least the page means a short output has nothing to scroll.
  fit(vertical_, std::max(total, height), height, lineHeight_);
  fit(horizontal_, std::max(wide, width), width, charWidth_);
}

bool SerialConsoleView::draw(const Cairo::RefPtr<Cairo::Context>& cairo) {
  const double width = canvas_.get_allocated_width();
  const double height = canvas_.get_allocated_height();
  cairo->set_source_rgb(kBackground[0], kBackground[1], kBackground[2]);
  cairo->paint();
  if (shown_.empty()) return true;
  const double top = vertical_->get_value() - kMargin;
  const double left = horizontal_->get_value() - kMargin;
  const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(top / lineHeight_)));
  for (std::size_t index = first; index < shown_.size(); ++index) {
    const double y = static_cast<double>(index) * lineHeight_ - top;
    if (y > height) break;
    const SerialLines::Shown& line = shown_[index];
    layout_->set_text(std::string(line.text));
    PangoAttrList* attributes = pango_attr_list_new();
    // The whole line gets the console colour first, and the match range is then coloured over it.
    pango_attr_list_insert(
        attributes,
        spanning(pango_attr_foreground_new(kText[0], kText[1], kText[2]), 0, line.text.size()));
    // An empty range means the line has no match.
    if (line.matchEnd > line.matchBegin) {
      pango_attr_list_insert(
          attributes, spanning(pango_attr_foreground_new(0, 0, 0), line.matchBegin, line.matchEnd));
      pango_attr_list_insert(attributes, spanning(pango_attr_background_new(0xffff, 0xebeb, 0x3b3b),
                                                  line.matchBegin, line.matchEnd));
    }
    // Called before the list is set on the layout, so the selection colours it adds are applied;
    // its fill past the line's end is painted before the text.
    drawSelection(cairo, index, y, left, width, attributes);
    pango_layout_set_attributes(layout_->gobj(), attributes);
    // The layout keeps its own reference, so the list is released here.
    pango_attr_list_unref(attributes);
    // The text is shifted by the horizontal scroll and moved 1 pixel down, half the spacing added
    // to lineHeight_.
    cairo->move_to(-left, y + 1);
    layout_->show_in_cairo_context(cairo);
    // The caret shows on the cursor's line only while the canvas has focus; the focus handlers
    // redraw when that changes.
    if (index == cursor_.line && canvas_.has_focus()) {
      const Pango::Rectangle caret = layout_->index_to_pos(static_cast<int>(cursor_.byte));
      cairo->set_source_rgb(kText[0] / 65535.0, kText[1] / 65535.0, kText[2] / 65535.0);
      cairo->rectangle(std::floor(caret.get_x() / double(PANGO_SCALE) - left), y, 1, lineHeight_);
      cairo->fill();
    }
  }
  return true;
}

// The selected part of a line keeps the console's text colour over the selection colour, also
// inside a match; a selected line break fills the rest of the row.
void SerialConsoleView::drawSelection(const Cairo::RefPtr<Cairo::Context>& cairo, std::size_t index,
                                      double y, double left, double width,
                                      PangoAttrList* attributes) {
  // Position compares line first, then byte, so this orders the ends whichever way the selection
  // was made.
  const Position from = std::min(anchor_, cursor_);
  const Position to = std::max(anchor_, cursor_);
  if (from == to || index < from.line || index > to.line) return;
  const std::string_view text = shown_[index].text;
  const std::size_t begin = index == from.line ? from.byte : 0;
  const std::size_t end = index == to.line ? to.byte : text.size();
  const auto channel = [](double part) {
    return static_cast<guint16>(part * 65535);
  };
  // Changing the list rather than inserting into it replaces the console and match colours over
  // the selected range.
  if (end > begin) {
    pango_attr_list_change(attributes, spanning(pango_attr_background_new(channel(kSelection[0]),
                                                                          channel(kSelection[1]),
                                                                          channel(kSelection[2])),
                                                begin, end));
    pango_attr_list_change(
        attributes, spanning(pango_attr_foreground_new(kText[0], kText[1], kText[2]), begin, end));
  }
  // Each selected line but the last has its line break selected, so the row is filled from the
  // text's right edge to the view's right edge.
  if (index < to.line) {
    int textWidth = 0;
    int textHeight = 0;
    // The layout still holds this line's text, set by draw just before this call.
    layout_->get_pixel_size(textWidth, textHeight);
    const double textEnd = textWidth - left;
    cairo->set_source_rgb(kSelection[0], kSelection[1], kSelection[2]);
    cairo->rectangle(textEnd, y, std::max(0.0, width - textEnd), lineHeight_);
    cairo->fill();
  }
}

bool SerialConsoleView::onScroll(GdkEventScroll* event) {
  double dx = 0;
  double dy = 0;
  // A discrete wheel notch counts as 1; smooth deltas are used as they come, so one notch down
  // with 16-pixel lines moves 48 pixels.
  switch (event->direction) {
    case GDK_SCROLL_UP:
      dy = -1;
      break;
    case GDK_SCROLL_DOWN:
      dy = 1;
      break;
    case GDK_SCROLL_LEFT:
      dx = -1;
      break;
    case GDK_SCROLL_RIGHT:
      dx = 1;
      break;
    case GDK_SCROLL_SMOOTH:
      dx = event->delta_x;
      dy = event->delta_y;
      break;
  }
  // Shift turns a vertical wheel into horizontal scrolling.
  if ((event->state & GDK_SHIFT_MASK) != 0) std::swap(dx, dy);
  vertical_->set_value(vertical_->get_value() + dy * kWheelLines * lineHeight_);
  horizontal_->set_value(horizontal_->get_value() + dx * kWheelLines * charWidth_);
  return true;
}

SerialConsoleView::Position SerialConsoleView::positionAt(double x, double y) const {
  if (shown_.empty()) return {};
  const double line = std::floor((y + vertical_->get_value() - kMargin) / lineHeight_);
  if (line < 0) return {};
  if (line >= static_cast<double>(shown_.size())) {
    return {shown_.size() - 1, shown_.back().text.size()};
  }
  const auto index = static_cast<std::size_t>(line);
  const std::string_view text = shown_[index].text;
  const double inText = x + horizontal_->get_value() - kMargin;
  // A press in the left margin, or left of the text, gives the line's start.
  if (inText <= 0) return {index, 0};
  layout_->set_text(std::string(text));
  int byte = 0;
  int trailing = 0;
  // Pango works in its own units; y is 0 because the layout holds a single line.
  layout_->xy_to_index(static_cast<int>(inText * PANGO_SCALE), 0, byte, trailing);
  std::size_t at = std::min(static_cast<std::size_t>(byte), text.size());
  // A press on the right half of a character puts the place after it.
  for (int i = 0; i < trailing; ++i) at = nextCharacter(text, at);
  return {index, at};
}

Gdk::Point SerialConsoleView::pointOf(Position position) const {
  // A line past the end gives the point (0, 0).
  if (position.line >= shown_.size()) return {};
  layout_->set_text(std::string(shown_[position.line].text));
  const Pango::Rectangle place = layout_->index_to_pos(static_cast<int>(position.byte));
  // From layout coordinates to the canvas': add the margin and take off the horizontal scroll.
  const double x = place.get_x() / double(PANGO_SCALE) + kMargin - horizontal_->get_value();
  const double y = static_cast<double>(position.line) * lineHeight_ + kMargin -
                   vertical_->get_value() + lineHeight_ / 2.0;
  return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

bool SerialConsoleView::onPress(GdkEventButton* event) {
  // Focus is taken on any press so that the keys reach the canvas afterwards.
  canvas_.grab_focus();
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_SECONDARY) {
    offerMenu(reinterpret_cast<GdkEvent*>(event));
    return true;
  }
  // Other buttons, and presses on an empty view, are swallowed without changing anything.
  if (event->button != GDK_BUTTON_PRIMARY || shown_.empty()) return true;
  const Position at = positionAt(event->x, event->y);
  // GTK sends a plain press before each double or triple press, so a drag has already started; it
  // is ended here.
  if (event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS) {
    selectAround(at, event->type == GDK_2BUTTON_PRESS ? 2 : 3);
    dragging_ = false;
    return true;
  }
  // Shift extends from the existing anchor; a plain press collapses the selection at the pressed
  // place.
  select((event->state & GDK_SHIFT_MASK) != 0 ? anchor_ : at, at);
  dragging_ = true;
  return true;
}

bool SerialConsoleView::onMotion(GdkEventMotion* event) {
  if (!dragging_) return true;
  select(anchor_, positionAt(event->x, event->y));
  return true;
}

void SerialConsoleView::select(Position from, Position to) {
  if (shown_.empty()) return;
  const auto clamped = [this](Position position) {
    // shown_ is not empty here, so its last index is valid.
    position.line = std::min(position.line, shown_.size() - 1);
    position.byte = std::min(position.byte, shown_[position.line].text.size());
    return position;
  };
  anchor_ = clamped(from);
  cursor_ = clamped(to);
  keepInView(cursor_);
  canvas_.queue_draw();
}

void SerialConsoleView::selectAll() {
  // From the start of the first line to the end of the last.
  if (!shown_.empty()) select({}, {shown_.size() - 1, shown_.back().text.size()});
}

void SerialConsoleView::selectAround(Position at, int clicks) {
  // at comes from positionAt on a non-empty view, so its line exists.
  const std::string_view text = shown_[at.line].text;
  if (clicks >= 3) {
    select({at.line, 0}, {at.line, text.size()});
    return;
  }
  std::size_t begin = at.byte;
  std::size_t end = at.byte;
  // Tests the lead byte of the character that starts at `byte`.
  const auto wordByte = [&](std::size_t byte) {
    return inWord(static_cast<unsigned char>(text[byte]));
  };
  // Pressing on a space right after a word selects that word: for "ab cd" pressed at byte 2, begin
  // moves back to 0, end stays at 2, giving "ab".
  while (begin > 0 && wordByte(previousCharacter(text, begin))) {
    begin = previousCharacter(text, begin);
  }
  while (end < text.size() && wordByte(end)) end = nextCharacter(text, end);
  select({at.line, begin}, {at.line, end});
}

std::string SerialConsoleView::selectedText() const {
  const Position from = std::min(anchor_, cursor_);
  const Position to = std::max(anchor_, cursor_);
  std::string text;
  if (from == to || shown_.empty()) return text;
  // Selecting from (0, 3) to (1, 2) over "abcdef" and "xyz" gives "def\nxy"; no break follows the
  // last part.
  for (std::size_t index = from.line; index <= to.line; ++index) {
    const std::string_view line = shown_[index].text;
    const std::size_t begin = index == from.line ? from.byte : 0;
    const std::size_t end = index == to.line ? to.byte : line.size();
    text.append(line.substr(begin, end - begin));
    if (index < to.line) text.push_back('\n');
  }
  return text;
}

// Nothing selected leaves the clipboard as it was.
void SerialConsoleView::copySelection() {
  const std::string text = selectedText();
  if (!text.empty()) Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->set_text(text);
}

void SerialConsoleView::offerMenu(const GdkEvent* event) {
  std::vector<ui::PopupEntry> entries;
  // Copy is offered only while something is selected.
  if (anchor_ != cursor_) entries.push_back({"copy", ui::tr("Copy")});
  entries.push_back({"select-all", ui::tr("Select All")});
  ui::PopupPlace place;
  // A click places the menu at the pointer; from the keyboard it goes to the caret through
  // pointOf.
  if (event != nullptr) {
    place.pointerEvent = event;
  } else {
    place.point = pointOf(cursor_);
  }
  ui::popupMenu(canvas_, "serial-console-menu", entries, place, [this](const std::string& choice) {
    if (choice == "copy") copySelection();
    if (choice == "select-all") selectAll();
  });
}

SerialConsoleView::Position SerialConsoleView::stepped(std::ptrdiff_t characters) const {
  Position at = cursor_;
  // Stepping left at a line's start goes to the end of the line before, right at a line's end to
  // the start of the next; both stop at the first and last places.
  for (; characters < 0; ++characters) {
    if (at.byte > 0) {
      at.byte = previousCharacter(shown_[at.line].text, at.byte);
    } else if (at.line > 0) {
      --at.line;
      at.byte = shown_[at.line].text.size();
    }
  }
  for (; characters > 0; --characters) {
    if (at.byte < shown_[at.line].text.size()) {
      at.byte = nextCharacter(shown_[at.line].text, at.byte);
    } else if (at.line + 1 < shown_.size()) {
      ++at.line;
      at.byte = 0;
    }
  }
  return at;
}

// The same column on another line, or that line's end when it is shorter.
SerialConsoleView::Position SerialConsoleView::linesAway(std::ptrdiff_t lines) const {
  const auto last = static_cast<std::ptrdiff_t>(shown_.size()) - 1;
  const auto line = static_cast<std::size_t>(
      std::clamp(static_cast<std::ptrdiff_t>(cursor_.line) + lines, std::ptrdiff_t{0}, last));
  // The column in characters on the current line is found again on the target line, or that line's
  // end when it is shorter.
  const std::size_t column = charactersBefore(shown_[cursor_.line].text, cursor_.byte);
  return {line, byteOfCharacter(shown_[line].text, column)};
}

void SerialConsoleView::moveCursorTo(Position to, bool extend) {
  // With extend (Shift) the anchor stays; otherwise the selection collapses onto the new place.
  select(extend ? anchor_ : to, to);
}

void SerialConsoleView::keepInView(Position position) {
  const double y = static_cast<double>(position.line) * lineHeight_ + kMargin;
  if (y < vertical_->get_value()) {
    vertical_->set_value(y - kMargin);
  } else if (y + lineHeight_ > vertical_->get_value() + vertical_->get_page_size()) {
    vertical_->set_value(y + lineHeight_ + kMargin - vertical_->get_page_size());
  }
  // pointOf uses the current horizontal value, so x is already in canvas pixels.
  const double x = pointOf(position).get_x();
  if (x < kMargin) {
    horizontal_->set_value(horizontal_->get_value() + x - kMargin);
  } else if (x > horizontal_->get_page_size() - kMargin) {
    horizontal_->set_value(horizontal_->get_value() + x - horizontal_->get_page_size() + kMargin);
  }
}

bool SerialConsoleView::onKey(GdkEventKey* event) {
  const bool control = (event->state & GDK_CONTROL_MASK) != 0;
  const bool shift = (event->state & GDK_SHIFT_MASK) != 0;
  // Unhandled keys, and every key on an empty view, return false and go on to other handlers.
  if (shown_.empty()) return false;
  // A page of lines less one, at least 1: a 400-pixel page of 16-pixel lines moves 24 lines.
  const auto page =
      static_cast<std::ptrdiff_t>(std::max(1.0, vertical_->get_page_size() / lineHeight_ - 1));
  const Position end{shown_.size() - 1, shown_.back().text.size()};
  switch (event->keyval) {
    case GDK_KEY_c:
    case GDK_KEY_C:
    case GDK_KEY_Insert:
      // Without Ctrl these keys are left to others; Ctrl+Insert copies like Ctrl+C.
      if (!control) return false;
      copySelection();
      return true;
    case GDK_KEY_a:
    case GDK_KEY_A:
      if (!control) return false;
      selectAll();
      return true;
    case GDK_KEY_Left:
      moveCursorTo(stepped(-1), shift);
      return true;
    case GDK_KEY_Right:
      moveCursorTo(stepped(1), shift);
      return true;
    case GDK_KEY_Up:
      moveCursorTo(linesAway(-1), shift);
      return true;
    case GDK_KEY_Down:
      moveCursorTo(linesAway(1), shift);
      return true;
    case GDK_KEY_Page_Up:
      moveCursorTo(linesAway(-page), shift);
      return true;
    case GDK_KEY_Page_Down:
      moveCursorTo(linesAway(page), shift);
      return true;
    case GDK_KEY_Home:
      // Ctrl+Home goes to the very start; Home goes to the line's start.
      moveCursorTo(control ? Position{} : Position{cursor_.line, 0}, shift);
      return true;
    case GDK_KEY_End:
      moveCursorTo(control ? end : Position{cursor_.line, shown_[cursor_.line].text.size()}, shift);
      return true;
    default:
      return false;
  }
}

void SerialConsoleView::scrollToEndSoon() {
  // -1 makes the next tick record the start, so a call during a running scroll restarts it from
  // where the view is without adding a second callback.
  scrollStart_ = -1;
  if (scrolling_ == 0) {
    scrolling_ = add_tick_callback(sigc::mem_fun(*this, &SerialConsoleView::step));
  }
}

void SerialConsoleView::stopScrolling() {
  // The id is cleared so that scrollToEndSoon registers a new callback next time.
  if (scrolling_ != 0) remove_tick_callback(scrolling_);
  scrolling_ = 0;
}

bool SerialConsoleView::step(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const gint64 now = clock->get_frame_time();
  if (scrollStart_ < 0) {
    // The first tick comes with the frame after the new lines: start from where the view is.
    scrollStart_ = now;
    scrollFrom_ = vertical_->get_value();
    return true;
  }
  const double t = std::min(1.0, static_cast<double>(now - scrollStart_) / kScrollMicroseconds);
  // The end is read again each frame, so lines added while scrolling move the target.
  const double end = vertical_->get_upper() - vertical_->get_page_size();
  // Halfway through, at t 0.5, a scroll from 0 to 1000 stands at 875.
  vertical_->set_value(scrollFrom_ + (end - scrollFrom_) * easeOut(t));
  if (t < 1.0) return true;
  // Returning false removes the callback, so the id is cleared to keep stopScrolling from removing
  // it again.
  scrolling_ = 0;
  return false;
}

}  // namespace torvane::app::features::diagnostics_panel
