// The workspace's tab keys, as GNOME programs with tabs and terminals have them: Ctrl+Page Up and
// Ctrl+Page Down, Ctrl+Shift+Tab and Ctrl+Tab go to the previous and the next tab, Ctrl+Shift+Page
// Up and Ctrl+Shift+Page Down move the current tab, Alt+1 … Alt+9 go to the first … ninth tab,
// Ctrl+Shift+W closes the current tab.
#pragma once

#include <gdk/gdk.h>

#include <optional>

namespace torvane::app::features::workspace {

enum class TabCommand { previous, next, moveLeft, moveRight, choose, close };

struct TabKey {
  TabCommand command;
  // For `choose`: the tab's place in the strip, from 0.
  int position = 0;

  bool operator==(const TabKey&) const = default;
};

std::optional<TabKey> tabKeyOf(const GdkEventKey& event);

}  // namespace torvane::app::features::workspace
