// The unpinned tabs in a horizontally scrolling row, with scroll chevrons while they overflow and
// the all-tabs menu. The row is refilled on every change of the tabs, not for a switch between
// them; the scroll position stays.
#pragma once

#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/src/features/workspace/strip/strip_tabs.h"

namespace torvane::app::features::workspace {

// "scroll-left" and "scroll-right" step by 160 pixels and are shown only while the tabs overflow;
// "all-tabs-menu" lists the unpinned tabs and focuses the one chosen. The row is
// "workspace-tab-row".
class ScrollableTabs : public Gtk::Box {
 public:
  static constexpr int kStepPixels = 160;
  static constexpr std::int64_t kAnimationMicros = 200000;

  ScrollableTabs();
  ~ScrollableTabs() override;

  void update(const StripData& strip);

  Glib::RefPtr<Gtk::Adjustment> adjustment() { return scroller_.get_hadjustment(); }

 private:
  void recomputeOverflow();
  void step(int pixels);
  void animateTo(double target);
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  void ensureActiveVisible();
  void openAllTabsMenu();
  double maxOffset();

  Gtk::Button left_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box row_;
  Gtk::Button right_;
  Gtk::Button allTabs_;
  bool overflow_ = false;
  std::optional<StripData> strip_;
  std::optional<std::string> scrolledFor_;
  bool scrollPending_ = true;
  std::map<std::string, Gtk::Widget*> tabsInRow_;
  guint tickId_ = 0;
  double animationFrom_ = 0;
  double animationTo_ = 0;
  std::int64_t animationStart_ = -1;
};

}  // namespace torvane::app::features::workspace
