// The overview as keyboard and screen-reader users reach it: Tab goes from control to control
// (no label and no empty stop between them), the actions are on screen in a 1280×720 window
// however many tunnels the VM has, and a scrolled page keeps its buttons on screen for screen
// readers.
#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include <set>
#include <string>
#include <vector>

#include "platform/ui/focus_keeper.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/workspace/overview_test_support.h"

namespace torvane::app::features::workspace {
namespace {

// An action is a Button whose name starts with "overview-" (rfind at 0 is a starts-with test) and
// which is drawable, that is visible and mapped. Buttons hidden in the current state are left out.
bool isAction(Gtk::Widget& widget) {
  return std::string(widget.get_name()).rfind("overview-", 0) == 0 &&
         dynamic_cast<Gtk::Button*>(&widget) != nullptr && widget.get_is_drawable();
}

class OverviewReach : public OverviewTest {
 protected:
  // The overview of a Windows VM ("os: windows" among its labels) with two tunnels.
  OverviewTab& openBusyOverview() {
    state::ProjectAwareInstance shown = detailedVm("RUNNING", true);
    // The record's labels are copied and "os: windows" is added. The new list then replaces the
    // old one.
    std::vector<wire::StringPair> labels = *shown.instance.labels;
    labels.push_back({"os", "windows"});
    shown.instance.labels = wire::makeList(std::move(labels));
    OverviewTab& tab = openOverview(shown);
    // Two connected tunnels to the VM, on 22 and on 3389 (local port 40389), so that the tunnel
    // section takes up room.
    setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::connected)},
              {"proj-a:zone-a:web:3389", tunnelIn(state::TunnelStatus::connected, 3389, 40389)}});
    settle();
    return tab;
  }
  Gtk::ScrolledWindow& scrollerOf(OverviewTab& tab) {
    // The first scrolled window under the tab, taken to be the one that scrolls the page.
    return *dynamic_cast<Gtk::ScrolledWindow*>(ui::findFirst(
        tab, [](Gtk::Widget& w) { return dynamic_cast<Gtk::ScrolledWindow*>(&w) != nullptr; }));
  }
  void sizeWindow(int width, int height) {
    auto* window = dynamic_cast<Gtk::Window*>(panel().get_toplevel());
    window->resize(width, height);
    // The resize takes effect later, so this waits until the allocation has the new height. An
    // ASSERT here ends only this helper, not the test that called it.
    ASSERT_TRUE(pumpUntil([&] { return window->get_allocated_height() == height; }));
    layOut();
  }
};

TEST_F(OverviewReach, TabGoesFromControlToControl) {
  OverviewTab& tab = openBusyOverview();
  layOut();
  ui::testing::giveKeyboardFocus(tab);
  // A tab opened while the keyboard was nowhere has it on its first control already.
  if (!ui::focusWithin(tab)) tab.child_focus(Gtk::DIR_TAB_FORWARD);
  // With RDP offered for a Windows VM, the first stop is that action.
  EXPECT_EQ(focused()->get_name(), "overview-rdp") << "the walk starts at the first action";
  std::vector<std::string> stops;
  std::set<Gtk::Widget*> met;
  // The walk ends when focus is lost, leaves the tab, or comes back to a widget already met, that
  // is when Tab has gone all the way round. The set also keeps the loop from running forever.
  for (Gtk::Widget* at = focused(); at && at->is_ancestor(tab) && met.insert(at).second;
       at = focused()) {
    // The GType name and the widget name identify the stop in failure messages.
    stops.push_back(std::string(G_OBJECT_TYPE_NAME(at->gobj())) + " " + at->get_name());
    EXPECT_NE(dynamic_cast<Gtk::Button*>(at), nullptr)
        << "a stop that is no control: " << stops.back();
    ui::testing::pressKey(tab, GDK_KEY_Tab);
  }
  // Every action that can be pressed is among the stops.
  for (Gtk::Widget* action : ui::findAll(tab, isAction)) {
    // An insensitive button cannot take focus, so it is not expected among the stops.
    if (!action->is_sensitive()) continue;
    EXPECT_TRUE(met.contains(action)) << action->get_name();
  }
  int start = 0;
  int end = 0;
  for (Gtk::Widget* text :
       ui::findAll(tab, [](Gtk::Widget& w) { return dynamic_cast<Gtk::Label*>(&w); })) {
    // No label may be left with selected text after the walk.
    EXPECT_FALSE(static_cast<Gtk::Label*>(text)->get_selection_bounds(start, end))
        << "selected: " << ui::textOf(*text);
  }
}

TEST_F(OverviewReach, TheActionsAreOnScreenInA1280By720Window) {
  sizeWindow(1280, 720);
  OverviewTab& tab = openBusyOverview();
  layOut();
  Gtk::ScrolledWindow& scroller = scrollerOf(tab);
  // The page is at its top, so a position relative to the scroller is also a position on screen.
  ASSERT_EQ(scroller.get_vadjustment()->get_value(), 0);
  const std::vector<Gtk::Widget*> actions = ui::findAll(tab, isAction);
  ASSERT_FALSE(actions.empty());
  for (Gtk::Widget* action : actions) {
    int x = 0;
    int y = 0;
    ASSERT_TRUE(action->translate_coordinates(scroller, 0, 0, x, y));
    // The action's bottom edge, y plus its height, must lie within the scroller's visible height.
    EXPECT_LE(y + action->get_allocated_height(), scroller.get_allocated_height())
        << action->get_name() << " is below the window";
  }
}

TEST_F(OverviewReach, OnceScrolledWhatIsOnScreenHasAPlaceForScreenReaders) {
  sizeWindow(1280, 720);
  OverviewTab& tab = openBusyOverview();
  layOut();
  Gtk::ScrolledWindow& scroller = scrollerOf(tab);
  Glib::RefPtr<Gtk::Adjustment> scroll = scroller.get_vadjustment();
  // If the page did not scroll, this test would prove nothing.
  ASSERT_GT(scroll->get_upper(), scroll->get_page_size()) << "the page scrolls";
  const std::vector<Gtk::Widget*> actions = ui::findAll(tab, isAction);
  ASSERT_FALSE(actions.empty());
  int x = 0;
  int actionsTop = 0;
  // actionsTop is the first action's offset inside the scrolled content, which does not depend on
  // how far the page is scrolled.
  ASSERT_TRUE(actions.front()->translate_coordinates(*scroller.get_child(), 0, 0, x, actionsTop));
  // Scrolled until the actions are at the top, then to the end.
  for (const double value : {actionsTop - 1.0, scroll->get_upper() - scroll->get_page_size()}) {
    SCOPED_TRACE(value);
    scroll->set_value(value);
    layOut();
    int checked = 0;
    for (Gtk::Widget* shown : ui::findAll(tab, [](Gtk::Widget& w) {
           return (dynamic_cast<Gtk::Button*>(&w) || dynamic_cast<Gtk::Label*>(&w)) &&
                  w.get_is_drawable();
         })) {
      int left = 0;
      int top = 0;
      shown->translate_coordinates(scroller, 0, 0, left, top);
      // Only widgets lying wholly inside the visible part of the scroller are checked.
      if (top < 0 || top + shown->get_allocated_height() > scroller.get_allocated_height())
        continue;
      ++checked;
      AtkObject* accessible = gtk_widget_get_accessible(shown->gobj());
      // The state set is a new reference, which is released once the check is done.
      AtkStateSet* states = atk_object_ref_state_set(accessible);
      const std::string what = shown->get_name() + " " + ui::textOf(*shown);
      EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_SHOWING)) << what;
      g_object_unref(states);
      int width = 0;
      int height = 0;
      // The widget's extents relative to the window are written into left and top, which now hold
      // window coordinates, not scroller coordinates.
      atk_component_get_extents(ATK_COMPONENT(accessible), &left, &top, &width, &height,
                                ATK_XY_WINDOW);
      EXPECT_GE(left, 0) << what;
      EXPECT_GE(top, 0) << what;
    }
    // At least one widget must have been wholly on screen at each scroll position.
    EXPECT_GT(checked, 0);
  }
}

}  // namespace
}  // namespace torvane::app::features::workspace
