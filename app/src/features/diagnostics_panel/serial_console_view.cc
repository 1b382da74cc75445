#include "app/src/features/diagnostics_panel/serial_console_view.h"

#include <gdkmm/frameclock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/src/features/common/tool_styles.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {
namespace {

constexpr double kScrollMicroseconds = 300'000;

double easeOut(double t) {
  const double left = 1 - t;
  return 1 - left * left * left;
}

}  // namespace

SerialConsoleView::SerialConsoleView() {
  set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  set_hexpand(true);
  set_vexpand(true);
  text_.set_editable(false);
  text_.set_cursor_visible(false);
  text_.set_monospace(true);
  text_.set_left_margin(8);
  text_.set_top_margin(8);
  withClasses(text_, {"tool-console"});
  ui::named(text_, "serial-console-text");
  match_ = text_.get_buffer()->create_tag("match");
  match_->property_foreground() = "#000000";
  match_->property_background() = "#ffeb3b";
  add(text_);
}

SerialConsoleView::~SerialConsoleView() {
  stopScrolling();
}

std::size_t SerialConsoleView::show(const SerialLines& lines, std::string_view filter) {
  const std::vector<SerialLines::Shown> shown = lines.filtered(filter);
  std::string joined;
  std::size_t length = 0;
  for (const SerialLines::Shown& line : shown) length += line.text.size() + 1;
  joined.reserve(length);
  for (const SerialLines::Shown& line : shown) {
    joined.append(line.text);
    joined.push_back('\n');
  }
  const Glib::RefPtr<Gtk::TextBuffer> buffer = text_.get_buffer();
  buffer->set_text(joined);
  if (!filter.empty()) {
    // Tags go by character offsets; the lines are walked once, counting characters as they go.
    int lineStart = 0;
    for (const SerialLines::Shown& line : shown) {
      const int before = g_utf8_strlen(line.text.data(), static_cast<gssize>(line.matchBegin));
      const int marked = g_utf8_strlen(line.text.data() + line.matchBegin,
                                       static_cast<gssize>(line.matchEnd - line.matchBegin));
      if (marked > 0) {
        buffer->apply_tag(match_, buffer->get_iter_at_offset(lineStart + before),
                          buffer->get_iter_at_offset(lineStart + before + marked));
      }
      lineStart += g_utf8_strlen(line.text.data(), static_cast<gssize>(line.text.size())) + 1;
    }
  }
  return shown.size();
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
  const Glib::RefPtr<Gtk::Adjustment> adjustment = get_vadjustment();
  const gint64 now = clock->get_frame_time();
  if (scrollStart_ < 0) {
    // The first tick comes with the frame after the new text: start from where the view is.
    scrollStart_ = now;
    scrollFrom_ = adjustment->get_value();
    lastUpper_ = -1;
    return true;
  }
  const double t = std::min(1.0, static_cast<double>(now - scrollStart_) / kScrollMicroseconds);
  const double upper = adjustment->get_upper();
  const double end = upper - adjustment->get_page_size();
  adjustment->set_value(scrollFrom_ + (end - scrollFrom_) * easeOut(t));
  // A long text is still being laid out after the easing: the end is followed until it stays.
  const bool settled = t >= 1.0 && upper == lastUpper_;
  lastUpper_ = upper;
  if (!settled) return true;
  scrolling_ = 0;
  return false;
}

}  // namespace torvane::app
