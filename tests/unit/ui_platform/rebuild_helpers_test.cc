// What screens that rebuild their widgets rely on: a deferred render runs once per burst of
// requests, in a later turn, and never after its owner is gone; the focus finds its way back to
// the rebuilt widget of the same name.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <memory>

#include "platform/ui/deferred_render.h"
#include "platform/ui/focus_keeper.h"
#include "platform/ui/widget_names.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::ui {
namespace {

TEST(DeferredRenderTest, ABurstOfRequestsRendersOnceInALaterTurn) {
  int renders = 0;
  // Each test drives the main loop by hand, so a render can happen only inside pumpPending.
  DeferredRender renderer([&] { ++renders; });
  renderer.request();
  // A second request in the same turn joins the render already pending instead of adding one.
  renderer.request();
  EXPECT_EQ(renders, 0) << "never inside the caller's own turn";
  testing::pumpPending();
  EXPECT_EQ(renders, 1);
  // A request after the render has run schedules a new one.
  renderer.request();
  testing::pumpPending();
  EXPECT_EQ(renders, 2);
}

TEST(DeferredRenderTest, NothingRendersAfterItsOwnerIsGone) {
  int renders = 0;
  auto renderer = std::make_unique<DeferredRender>([&] { ++renders; });
  renderer->request();
  // Destroying the renderer with a request pending drops that request.
  renderer.reset();
  testing::pumpPending();
  EXPECT_EQ(renders, 0);
}

class FocusKeeperTest : public ::testing::Test {
 protected:
  // The outside button is a sibling of area in the same window, so the focus can sit in the window
  // but outside area.
  void SetUp() override {
    area.pack_start(named(*Gtk::manage(new Gtk::Button("One")), "one"));
    area.pack_start(named(*Gtk::manage(new Gtk::Button("Two")), "two"));
    window.add(outer);
    outer.pack_start(area);
    outer.pack_start(outside);
    // Showing and pumping lets the buttons be realized, so grab_focus can take effect.
    window.show_all();
    testing::pumpPending();
  }

  Gtk::Window window;
  Gtk::Box outer{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box area{Gtk::ORIENTATION_VERTICAL};
  Gtk::Button outside{"Outside"};
};

TEST_F(FocusKeeperTest, TheFocusReturnsToTheRebuiltWidgetOfTheSameName) {
  static_cast<Gtk::Button*>(area.get_children().back())->grab_focus();
  const std::string name = focusedNameWithin(area);
  EXPECT_EQ(name, "two");
  // Removing the managed buttons destroys them, as a rebuild does; the new button only shares the
  // name.
  for (Gtk::Widget* child : area.get_children()) area.remove(*child);
  area.pack_start(named(*Gtk::manage(new Gtk::Button("Two again")), "two"));
  area.show_all();
  ASSERT_TRUE(refocusByName(area, name));
  // The rebuilt button is now area's only child, so refocusByName must have moved the focus onto
  // it.
  EXPECT_EQ(focusWithin(area), area.get_children().front());
}

TEST_F(FocusKeeperTest, FocusOutsideTheAreaIsNotItsOwn) {
  outside.grab_focus();
  EXPECT_EQ(focusWithin(area), nullptr);
  // Focus outside the area gives an empty name rather than the outside widget's.
  EXPECT_EQ(focusedNameWithin(area), "");
}

TEST_F(FocusKeeperTest, NoShownSensitiveWidgetOfThatNameLeavesTheChoiceToTheCaller) {
  area.get_children().front()->set_sensitive(false);
  // An insensitive widget of that name does not qualify; neither does a missing name or an empty
  // one.
  EXPECT_FALSE(refocusByName(area, "one"));
  EXPECT_FALSE(refocusByName(area, "missing"));
  EXPECT_FALSE(refocusByName(area, ""));
}

}  // namespace
}  // namespace torvane::ui
