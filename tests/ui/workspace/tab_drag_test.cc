// A tab dragged with the real pointer onto another one, through the display's own drag and drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/widget_search.h"
#include "tests/ui/workspace/workspace_test_support.h"

namespace torvane::app::features::workspace {
namespace {

// Drives a real pointer drag across the tab strip by running xdotool, so the display delivers the
// press, motion and release to the tabs instead of the test emitting signals itself. A tab's
// centre is turned from widget coordinates into root-window coordinates. The pointer is moved
// there, pressed, nudged a few pixels so the drag starts, and then walked to the target. Every
// xdotool run is followed by settle(), so GTK has handled its events before the next step. The
// tests check that the dragged tab fades, that only the tab under the pointer takes the
// drop-target class, and the session order afterwards.
class TabDragTest : public WorkspacePanelTest {
 protected:
  // The centre of the labelled tab showing `text`, in screen coordinates.
  std::pair<int, int> centreOnScreen(const std::string& text) {
    for (Gtk::Widget* tab : labelledTabs()) {
      Gtk::Widget* handle = ui::findByName(*tab, "workspace-tab-label");
      // Tabs whose text differs are skipped, so the first labelled tab with this text is the one
      // used.
      if (ui::textOf(*ui::findByName(*tab, "workspace-tab-text")) != text) continue;
      Gtk::Widget* top = handle->get_toplevel();
      int x = 0, y = 0;
      // The handle's midpoint goes to toplevel coordinates first, then to root coordinates,
      // because xdotool's mousemove takes screen pixels.
      handle->translate_coordinates(*top, handle->get_allocated_width() / 2,
                                    handle->get_allocated_height() / 2, x, y);
      int rootX = 0, rootY = 0;
      top->get_window()->get_root_coords(x, y, rootX, rootY);
      return {rootX, rootY};
    }
    // Returning {0, 0} after ADD_FAILURE lets the test go on, with the pointer sent to the
    // screen's corner.
    ADD_FAILURE() << "no tab " << text;
    return {0, 0};
  }
  // Returns nullptr when no labelled tab shows the text.
  Gtk::Widget* tabShowing(const std::string& text) {
    for (Gtk::Widget* tab : labelledTabs()) {
      if (ui::textOf(*ui::findByName(*tab, "workspace-tab-text")) == text) return tab;
    }
    return nullptr;
  }
  // Runs xdotool with `args`, then lets the events it made arrive.
  void pointer(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // Each pointer comes from `argv`, which must outlive `raw`, and the trailing nullptr ends the
    // list for g_spawn_sync.
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    gint status = 0;
    GError* error = nullptr;
    const bool ran = g_spawn_sync(nullptr, raw.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                  nullptr, nullptr, nullptr, &status, &error);
    ASSERT_TRUE(ran) << (error ? error->message : "");
    // A non-zero exit fails the test, and the message names the xdotool subcommand.
    ASSERT_TRUE(g_spawn_check_wait_status(status, nullptr)) << args[0];
    settle();
  }
  void moveTo(std::pair<int, int> at) {
    pointer({"mousemove", std::to_string(at.first), std::to_string(at.second)});
  }
};

TEST_F(TabDragTest, DroppingTheFirstTabOnTheThirdPutsItJustBeforeIt) {
  workspace().openOverview(vm("alpha"));
  workspace().openOverview(vm("bravo"));
  workspace().openOverview(vm("charlie"));
  layOut();
  const auto from = centreOnScreen("alpha · Overview");
  const auto to = centreOnScreen("charlie · Overview");
  moveTo(from);
  pointer({"mousedown", "1"});
  // Four 8-pixel steps move 32 pixels in all from the press point, so the drag starts over alpha.
  for (int step = 1; step <= 4; ++step) moveTo({from.first + step * 8, from.second});
  ASSERT_TRUE(pumpUntil([&] {
    Gtk::Widget* dragged = tabShowing("alpha · Overview");
    return dragged && dragged->get_opacity() < 0.5;
  })) << "the dragged tab fades";
  for (int step = 1; step <= 4; ++step) {
    // Walks in quarters from the source x to the target x, at the target's height. For example,
    // 100 to 500 gives 200, 300, 400 and 500.
    moveTo({from.first + (to.first - from.first) * step / 4, to.second});
  }
  ASSERT_TRUE(pumpUntil([&] {
    Gtk::Widget* target = tabShowing("charlie · Overview");
    return target && target->get_style_context()->has_class("drop-target");
  })) << "the tab under the pointer takes the drop";
  // Bravo lies between the two tabs and the pointer crosses it, but it must not keep the class.
  EXPECT_FALSE(tabShowing("bravo · Overview")->get_style_context()->has_class("drop-target"));
  pointer({"mouseup", "1"});
  EXPECT_TRUE(pumpUntil([&] {
    // Alpha dropped on charlie lands just before it, which leaves bravo first.
    return order() == std::vector<std::string>{"bravo", "alpha", "charlie"};
  }));
  EXPECT_TRUE(pumpUntil([&] { return tabTexts()[1] == "alpha · Overview"; }));
}

TEST_F(TabDragTest, ATabDroppedOnItselfStaysWhereItWas) {
  workspace().openOverview(vm("alpha"));
  workspace().openOverview(vm("bravo"));
  layOut();
  const auto from = centreOnScreen("alpha · Overview");
  moveTo(from);
  pointer({"mousedown", "1"});
  // 24 pixels in all, which keeps the pointer over alpha itself.
  for (int step = 1; step <= 4; ++step) moveTo({from.first + step * 6, from.second});
  ASSERT_TRUE(pumpUntil([&] { return tabShowing("alpha · Overview")->get_opacity() < 0.5; }));
  EXPECT_FALSE(tabShowing("alpha · Overview")->get_style_context()->has_class("drop-target"));
  pointer({"mouseup", "1"});
  EXPECT_TRUE(pumpUntil([&] { return tabShowing("alpha · Overview")->get_opacity() == 1.0; }));
  EXPECT_EQ(order(), (std::vector<std::string>{"alpha", "bravo"}));
}

}  // namespace
}  // namespace torvane::app::features::workspace
