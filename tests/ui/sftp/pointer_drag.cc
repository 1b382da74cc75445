/*
 * Drives the real pointer with xdotool, so that a drag goes through the display's own drag and
 * drop. pointer spawns xdotool synchronously and then pumps pending main-loop work, so the events
 * it made reach the widgets. dragWithPointer chains the press, small moves past the threshold, a
 * stepped path to the target, a wait on the target's predicate and the release. pointOnScreen and
 * rowOnScreen turn widget and row positions into root coordinates for those moves.
 */
#include "tests/ui/sftp/pointer_drag.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/widget_search.h"
#include "tests/fixtures/main_loop/await_future.h"

namespace torvane::app::features::sftp {
namespace {

// Runs xdotool, then lets the events it made arrive.
bool pointer(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // argv keeps the strings alive while raw points into them, because g_spawn_sync takes a
  // null-terminated char* array.
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  gint status = 0;
  GError* error = nullptr;
  const bool ran = g_spawn_sync(nullptr, raw.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                nullptr, nullptr, &status, &error);
  if (!ran) {
    ADD_FAILURE() << "xdotool: " << (error ? error->message : "");
    if (error) g_error_free(error);
    return false;
  }
  // Twenty rounds of pending work run before the exit status is looked at, so the events are
  // handled before the next step.
  for (int round = 0; round < 20; ++round) torvane::testing::pumpPending();
  // A non-zero exit of xdotool gives false without adding a test failure; only a spawn that could
  // not run adds one.
  return g_spawn_check_wait_status(status, nullptr);
}

bool moveTo(ScreenPoint at) {
  return pointer({"mousemove", std::to_string(at.first), std::to_string(at.second)});
}

}  // namespace

ScreenPoint pointOnScreen(Gtk::Widget& widget, int x, int y) {
  Gtk::Widget* top = widget.get_toplevel();
  int topX = 0, topY = 0;
  widget.translate_coordinates(*top, x, y, topX, topY);
  int rootX = 0, rootY = 0;
  top->get_window()->get_root_coords(topX, topY, rootX, rootY);
  return {rootX, rootY};
}

ScreenPoint rowOnScreen(Gtk::TreeView& tree, int shownRow) {
  Gdk::Rectangle cell;
  // Column 1 gives the cell. The point is a quarter of the way across it and halfway down, in
  // bin-window coordinates.
  tree.get_cell_area(Gtk::TreeModel::Path(std::to_string(shownRow)), *tree.get_column(1), cell);
  int x = 0, y = 0;
  tree.convert_bin_window_to_widget_coords(cell.get_x() + cell.get_width() / 4,
                                           cell.get_y() + cell.get_height() / 2, x, y);
  return pointOnScreen(tree, x, y);
}

Gtk::TreeView* treeIn(Gtk::Widget& widget) {
  return dynamic_cast<Gtk::TreeView*>(
      ui::findFirst(widget, [](Gtk::Widget& w) { return dynamic_cast<Gtk::TreeView*>(&w); }));
}

bool dragWithPointer(ScreenPoint from, ScreenPoint to, const std::function<bool()>& overTarget) {
  if (!moveTo(from) || !pointer({"mousedown", "1"})) return false;
  // Four moves of 8 pixels to the right, 32 in all, take the drag past its threshold before the
  // pointer heads for the target.
  for (int step = 1; step <= 4; ++step) moveTo({from.first + step * 8, from.second});
  for (int step = 1; step <= 6; ++step) {
    // Six even steps use integer division. From x 100 to 400, step 3 gives 100 + 300*3/6 = 250,
    // and step 6 lands exactly on the target.
    moveTo({from.first + (to.first - from.first) * step / 6,
            from.second + (to.second - from.second) * step / 6});
  }
  const bool taken = torvane::testing::pumpUntil(overTarget);
  // The button is released in both cases. The result only says whether overTarget held before the
  // release.
  pointer({"mouseup", "1"});
  return taken;
}

}  // namespace torvane::app::features::sftp
