#include "app/src/features/diagnostics_panel/serial_console_view.h"

#include <gdk/gdkkeysyms.h>
#include <gdkmm/frameclock.h>
#include <glibmm/main.h>
#include <gtkmm/clipboard.h>

#include <algorithm>
#include <cmath>

#include "app/src/features/common/tool_styles.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {
namespace {

constexpr double kScrollMicroseconds = 300'000;
constexpr int kMargin = 8;
constexpr double kWheelLines = 3;

// Light green on near-black; the match black on yellow; a selected line on a muted blue.
constexpr double kBackground[] = {0x12 / 255.0, 0x12 / 255.0, 0x12 / 255.0};
constexpr double kSelection[] = {0x26 / 255.0, 0x4f / 255.0, 0x78 / 255.0};
constexpr guint16 kText[] = {0xb9b9, 0xf6f6, 0xcaca};

double easeOut(double t) {
  const double left = 1 - t;
  return 1 - left * left * left;
}

// A value beyond the new end is brought back to it. An adjustment that already fits is left
// alone: reconfiguring it would lay the scrollbars out again, and with them this view.
void fit(const Glib::RefPtr<Gtk::Adjustment>& adjustment, double upper, double page, double step) {
  const double value = std::min(adjustment->get_value(), std::max(0.0, upper - page));
  if (adjustment->get_upper() == upper && adjustment->get_page_size() == page &&
      adjustment->get_value() == value) {
    return;
  }
  adjustment->configure(value, 0, upper, step, std::max(page - step, 1.0), page);
}

PangoAttribute* spanning(PangoAttribute* attribute, std::size_t begin, std::size_t end) {
  attribute->start_index = static_cast<guint>(begin);
  attribute->end_index = static_cast<guint>(end);
  return attribute;
}

}  // namespace

SerialConsoleView::SerialConsoleView()
    : vertical_(Gtk::Adjustment::create(0, 0, 0)),
      horizontal_(Gtk::Adjustment::create(0, 0, 0)),
      verticalBar_(vertical_, Gtk::ORIENTATION_VERTICAL),
      horizontalBar_(horizontal_, Gtk::ORIENTATION_HORIZONTAL) {
  set_hexpand(true);
  set_vexpand(true);
  ui::named(canvas_, "serial-console-text");
  withClasses(canvas_, {"tool-console"});
  canvas_.set_hexpand(true);
  canvas_.set_vexpand(true);
  canvas_.set_can_focus(true);
  canvas_.get_accessible()->set_name(ui::tr("Serial output"));
  canvas_.add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::BUTTON_PRESS_MASK |
                     Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK | Gdk::KEY_PRESS_MASK);
  canvas_.signal_draw().connect(sigc::mem_fun(*this, &SerialConsoleView::draw));
  canvas_.signal_scroll_event().connect(sigc::mem_fun(*this, &SerialConsoleView::onScroll));
  canvas_.signal_button_press_event().connect(sigc::mem_fun(*this, &SerialConsoleView::onPress));
  canvas_.signal_button_release_event().connect([this](GdkEventButton*) {
    dragging_ = false;
    return true;
  });
  canvas_.signal_motion_notify_event().connect(sigc::mem_fun(*this, &SerialConsoleView::onMotion));
  canvas_.signal_key_press_event().connect(sigc::mem_fun(*this, &SerialConsoleView::onKey), false);
  // The scrollbars take a change of their adjustments only outside a layout pass.
  canvas_.signal_size_allocate().connect([this](Gtk::Allocation&) {
    if (!resized_.connected()) {
      resized_ = Glib::signal_idle().connect([this] {
        updateAdjustments();
        return false;
      });
    }
  });
  canvas_.signal_style_updated().connect([this] { measureFont(); });
  for (const Glib::RefPtr<Gtk::Adjustment>& adjustment : {vertical_, horizontal_}) {
    adjustment->signal_value_changed().connect([this] { canvas_.queue_draw(); });
  }
  attach(canvas_, 0, 0);
  attach(verticalBar_, 1, 0);
  attach(horizontalBar_, 0, 1);
  measureFont();
}

SerialConsoleView::~SerialConsoleView() {
  stopScrolling();
  resized_.disconnect();
}

void SerialConsoleView::measureFont() {
  layout_ = canvas_.create_pango_layout("");
  layout_->set_font_description(Pango::FontDescription("monospace 9"));
  // A "\r" kept in a line is drawn, not taken for the end of a paragraph.
  pango_layout_set_single_paragraph_mode(layout_->gobj(), TRUE);
  const Pango::FontMetrics metrics =
      layout_->get_context()->get_metrics(layout_->get_font_description());
  lineHeight_ = std::max(1, PANGO_PIXELS(metrics.get_ascent() + metrics.get_descent()) + 2);
  charWidth_ = std::max(1, PANGO_PIXELS(metrics.get_approximate_char_width()));
  updateAdjustments();
}

std::size_t SerialConsoleView::show(const SerialLines& lines, std::string_view filter) {
  shown_ = lines.filtered(filter);
  longest_ = lines.longestLine();
  anchor_.reset();
  cursor_ = 0;
  updateAdjustments();
  canvas_.queue_draw();
  return shown_.size();
}

void SerialConsoleView::updateAdjustments() {
  const double height = canvas_.get_allocated_height();
  const double width = canvas_.get_allocated_width();
  const double total = static_cast<double>(shown_.size()) * lineHeight_ + 2 * kMargin;
  const double wide = static_cast<double>(longest_) * charWidth_ + 2 * kMargin;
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
  const std::size_t selectedFirst = anchor_ ? std::min(*anchor_, cursor_) : 1;
  const std::size_t selectedLast = anchor_ ? std::max(*anchor_, cursor_) : 0;
  for (std::size_t index = first; index < shown_.size(); ++index) {
    const double y = static_cast<double>(index) * lineHeight_ - top;
    if (y > height) break;
    if (index >= selectedFirst && index <= selectedLast) {
      cairo->set_source_rgb(kSelection[0], kSelection[1], kSelection[2]);
      cairo->rectangle(0, y, width, lineHeight_);
      cairo->fill();
    }
    const SerialLines::Shown& line = shown_[index];
    layout_->set_text(std::string(line.text));
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(
        attributes,
        spanning(pango_attr_foreground_new(kText[0], kText[1], kText[2]), 0, line.text.size()));
    if (line.matchEnd > line.matchBegin) {
      pango_attr_list_insert(
          attributes, spanning(pango_attr_foreground_new(0, 0, 0), line.matchBegin, line.matchEnd));
      pango_attr_list_insert(attributes, spanning(pango_attr_background_new(0xffff, 0xebeb, 0x3b3b),
                                                  line.matchBegin, line.matchEnd));
    }
    pango_layout_set_attributes(layout_->gobj(), attributes);
    pango_attr_list_unref(attributes);
    cairo->move_to(-left, y + 1);
    layout_->show_in_cairo_context(cairo);
  }
  return true;
}

bool SerialConsoleView::onScroll(GdkEventScroll* event) {
  double dx = 0;
  double dy = 0;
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
  if ((event->state & GDK_SHIFT_MASK) != 0) std::swap(dx, dy);
  vertical_->set_value(vertical_->get_value() + dy * kWheelLines * lineHeight_);
  horizontal_->set_value(horizontal_->get_value() + dx * kWheelLines * charWidth_);
  return true;
}

std::size_t SerialConsoleView::lineAt(double y) const {
  const double line = std::floor((y + vertical_->get_value() - kMargin) / lineHeight_);
  if (shown_.empty() || line < 0) return 0;
  return std::min(static_cast<std::size_t>(line), shown_.size() - 1);
}

bool SerialConsoleView::onPress(GdkEventButton* event) {
  canvas_.grab_focus();
  if (event->button != 1 || shown_.empty()) return true;
  const std::size_t line = lineAt(event->y);
  if ((event->state & GDK_SHIFT_MASK) != 0 && anchor_) {
    select(*anchor_, line);
  } else {
    select(line, line);
  }
  dragging_ = true;
  return true;
}

bool SerialConsoleView::onMotion(GdkEventMotion* event) {
  if (!dragging_ || !anchor_) return true;
  select(*anchor_, lineAt(event->y));
  return true;
}

void SerialConsoleView::select(std::size_t first, std::size_t last) {
  if (shown_.empty()) return;
  anchor_ = std::min(first, shown_.size() - 1);
  cursor_ = std::min(last, shown_.size() - 1);
  keepInView(cursor_);
  canvas_.queue_draw();
}

std::string SerialConsoleView::selectedText() const {
  std::string text;
  if (!anchor_) return text;
  for (std::size_t index = std::min(*anchor_, cursor_); index <= std::max(*anchor_, cursor_);
       ++index) {
    text.append(shown_[index].text);
    text.push_back('\n');
  }
  return text;
}

void SerialConsoleView::moveCursor(std::ptrdiff_t by, bool extend) {
  if (shown_.empty()) return;
  const auto last = static_cast<std::ptrdiff_t>(shown_.size()) - 1;
  const auto to = static_cast<std::size_t>(
      std::clamp(static_cast<std::ptrdiff_t>(cursor_) + by, std::ptrdiff_t{0}, last));
  select(extend && anchor_ ? *anchor_ : to, to);
}

void SerialConsoleView::keepInView(std::size_t line) {
  const double y = static_cast<double>(line) * lineHeight_ + kMargin;
  if (y < vertical_->get_value()) {
    vertical_->set_value(y - kMargin);
  } else if (y + lineHeight_ > vertical_->get_value() + vertical_->get_page_size()) {
    vertical_->set_value(y + lineHeight_ + kMargin - vertical_->get_page_size());
  }
}

bool SerialConsoleView::onKey(GdkEventKey* event) {
  const bool control = (event->state & GDK_CONTROL_MASK) != 0;
  const bool shift = (event->state & GDK_SHIFT_MASK) != 0;
  const auto page =
      static_cast<std::ptrdiff_t>(std::max(1.0, vertical_->get_page_size() / lineHeight_ - 1));
  const auto everything = static_cast<std::ptrdiff_t>(shown_.size());
  switch (event->keyval) {
    case GDK_KEY_c:
    case GDK_KEY_C:
    case GDK_KEY_Insert:
      if (!control) return false;
      Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->set_text(selectedText());
      return true;
    case GDK_KEY_a:
    case GDK_KEY_A:
      if (!control) return false;
      if (!shown_.empty()) select(0, shown_.size() - 1);
      return true;
    case GDK_KEY_Up:
      moveCursor(-1, shift);
      return true;
    case GDK_KEY_Down:
      moveCursor(1, shift);
      return true;
    case GDK_KEY_Page_Up:
      moveCursor(-page, shift);
      return true;
    case GDK_KEY_Page_Down:
      moveCursor(page, shift);
      return true;
    case GDK_KEY_Home:
      moveCursor(-everything, shift);
      return true;
    case GDK_KEY_End:
      moveCursor(everything, shift);
      return true;
    default:
      return false;
  }
}

void SerialConsoleView::scrollToEndSoon() {
  scrollStart_ = -1;
  if (scrolling_ == 0) {
    scrolling_ = add_tick_callback(sigc::mem_fun(*this, &SerialConsoleView::step));
  }
}

void SerialConsoleView::stopScrolling() {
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
  const double end = vertical_->get_upper() - vertical_->get_page_size();
  vertical_->set_value(scrollFrom_ + (end - scrollFrom_) * easeOut(t));
  if (t < 1.0) return true;
  scrolling_ = 0;
  return false;
}

}  // namespace torvane::app
