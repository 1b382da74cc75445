// Drags with the real pointer through the display's own drag and drop (xdotool), for tests that
// run on a display of their own.
#pragma once

#include <gtkmm/treeview.h>

#include <functional>
#include <utility>

namespace torvane::app::features::sftp {

using ScreenPoint = std::pair<int, int>;

// The centre of the left part of a shown row of the tree (its position among the shown rows).
ScreenPoint rowOnScreen(Gtk::TreeView& tree, int shownRow);
// A point of the widget.
ScreenPoint pointOnScreen(Gtk::Widget& widget, int x, int y);
// The first tree view inside the widget.
Gtk::TreeView* treeIn(Gtk::Widget& widget);

// Presses the primary button at `from`, moves past the drag threshold and on to `to`, waits for
// `overTarget` and releases there; false when the target never took the drag.
bool dragWithPointer(ScreenPoint from, ScreenPoint to, const std::function<bool()>& overTarget);

}  // namespace torvane::app::features::sftp
