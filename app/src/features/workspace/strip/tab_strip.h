// The 40-pixel strip over the tab bodies: the pinned zone, when a tab is pinned, then the
// scrollable zone filling the rest.
#pragma once

#include <gtkmm/box.h>

#include <map>
#include <optional>
#include <string>

#include "app/src/features/workspace/strip/scrollable_tabs.h"
#include "app/src/features/workspace/strip/strip_tabs.h"

namespace torvane::app::features::workspace {

// Named "workspace-tabs"; the pinned zone is "pinned-zone".
class TabStrip : public Gtk::Box {
 public:
  static constexpr int kHeight = 40;

  TabStrip();
  void update(const StripData& strip);

  ScrollableTabs& scrollable() { return scrollable_; }

 private:
  Gtk::Box pinned_;
  std::map<std::string, Gtk::Widget*> pinnedTabs_;
  ScrollableTabs scrollable_;
  std::optional<StripData> shown_;
};

}  // namespace torvane::app::features::workspace
