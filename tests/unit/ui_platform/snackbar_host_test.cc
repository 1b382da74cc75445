/*
 * Tests for the snackbar layer of a RootFixture's root. Each test calls showSnackbar and then
 * finds the widgets it built by name: "snackbar", "snackbar-text", "snackbar-action" and
 * "snackbar-layer". The checks cover the text, the tone's style class, placement at the bottom,
 * replacement, hiding after a set time, the action button and stacking above dialogs. Time moves
 * only when f.clock.advance is called, so timers fire at exact, known points. pumpPending runs
 * main-loop work left by a show or a click before the asserts look at the widget tree.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/dialog_host.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::ui {
namespace {

using namespace std::chrono_literals;

class SnackbarTest : public ::testing::Test {
 protected:
  // Every widget named "snackbar" under the root. Its size is how many snackbars are on screen, so
  // a replaced one that was not removed would make it 2.
  std::vector<Gtk::Widget*> shown() {
    return findAll(f.root, [](Gtk::Widget& w) { return w.get_name() == "snackbar"; });
  }

  // Gives an empty string when no text widget exists, so a hidden snackbar compares as "" instead
  // of going through a null pointer.
  std::string shownText() {
    Gtk::Widget* text = findByName(f.root, "snackbar-text");
    return text == nullptr ? std::string() : textOf(*text);
  }

  testing::RootFixture f;
};

TEST_F(SnackbarTest, ShowsTheTextAtTheBottomWithItsToneStyle) {
  // The cases run in one fixture, so each pass's single-snackbar assertion also needs the previous
  // pass's snackbar to have been replaced.
  const std::pair<Tone, const char*> cases[] = {{Tone::neutral, "tone-neutral"},
                                                {Tone::success, "tone-success"},
                                                {Tone::warning, "tone-warning"},
                                                {Tone::error, "tone-error"}};
  for (const auto& [tone, styleClass] : cases) {
    SCOPED_TRACE(styleClass);
    showSnackbar(f.root, "Logs exported", tone);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shownText(), "Logs exported");
    EXPECT_TRUE(shown().front()->get_style_context()->has_class(styleClass));
    EXPECT_TRUE(shown().front()->get_style_context()->has_class("snackbar"));
    // End alignment of the whole layer is what puts the snackbar at the bottom of the root.
    EXPECT_EQ(findByName(f.root, "snackbar-layer")->get_valign(), Gtk::ALIGN_END);
  }
}

TEST_F(SnackbarTest, ANewSnackbarReplacesTheShownOne) {
  showSnackbar(f.root, "Connecting…", Tone::neutral);
  showSnackbar(f.root, "Connected", Tone::success);
  // Lets any work the second show queued finish before the widgets are counted.
  testing::pumpPending();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shownText(), "Connected");
  EXPECT_EQ(f.root.snackbars().currentText(), "Connected");
}

TEST_F(SnackbarTest, HidesByItselfAfterFourSecondsByDefault) {
  showSnackbar(f.root, "Saved", Tone::success);
  // 3999 ms then 1 ms: the snackbar must still show just before the 4000 ms mark and be hidden
  // exactly at it.
  f.clock.advance(3999ms);
  EXPECT_TRUE(f.root.snackbars().isShowing());
  f.clock.advance(1ms);
  EXPECT_FALSE(f.root.snackbars().isShowing());
  EXPECT_TRUE(shown().empty());
  // The hide timer is used up rather than left pending.
  EXPECT_EQ(f.clock.pendingTimers(), 0u);
}

TEST_F(SnackbarTest, AGivenDurationIsKept) {
  SnackbarSpec spec;
  spec.text = "Auto-refresh disabled";
  spec.tone = Tone::warning;
  spec.duration = 2s;
  showSnackbar(f.root, spec);
  // With a 2 s duration the same boundary moves to 2000 ms.
  f.clock.advance(1999ms);
  EXPECT_TRUE(f.root.snackbars().isShowing());
  f.clock.advance(1ms);
  EXPECT_FALSE(f.root.snackbars().isShowing());
}

TEST_F(SnackbarTest, TheReplacedSnackbarsTimerDoesNotHideItsSuccessor) {
  showSnackbar(f.root, "First");
  f.clock.advance(3s);
  showSnackbar(f.root, "Second");
  // Timeline: First is shown at 0 and Second at 3 s. At 5 s, First's own 4 s would have passed,
  // yet Second is still shown. Second's 4 s ends at 7 s, which the next advance reaches.
  f.clock.advance(2s);
  EXPECT_EQ(f.root.snackbars().currentText(), "Second");
  f.clock.advance(2s);
  EXPECT_FALSE(f.root.snackbars().isShowing());
}

TEST_F(SnackbarTest, TheActionRunsAndHidesTheSnackbar) {
  int pressed = 0;
  SnackbarSpec spec;
  spec.text = "Report exported to: /tmp/report.md";
  spec.duration = 5s;
  // The callback counts presses through the captured reference, so a double call would show as 2.
  spec.action = SnackbarAction{"Copy Path", [&pressed] {
                                 ++pressed;
                               }};
  showSnackbar(f.root, spec);
  auto* action = dynamic_cast<Gtk::Button*>(findByName(f.root, "snackbar-action"));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->get_label(), "Copy Path");
  // Emits the button's clicked signal as a real click would. The action must run once and hide the
  // snackbar, and the 5 s timer must be cancelled, which the pending-timer count of 0 shows.
  action->clicked();
  testing::pumpPending();
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(f.root.snackbars().isShowing());
  EXPECT_EQ(f.clock.pendingTimers(), 0u);
}

TEST_F(SnackbarTest, AFailingActionIsContained) {
  SnackbarSpec spec;
  spec.text = "Retry?";
  // The action throws; the click must not let the exception out, and the snackbar must still hide.
  spec.action = SnackbarAction{"Retry", [] {
                                 throw std::runtime_error("boom");
                               }};
  showSnackbar(f.root, spec);
  EXPECT_NO_THROW(dynamic_cast<Gtk::Button*>(findByName(f.root, "snackbar-action"))->clicked());
  EXPECT_FALSE(f.root.snackbars().isShowing());
}

TEST_F(SnackbarTest, WithoutAnActionThereIsNoActionButton) {
  showSnackbar(f.root, "Plain");
  EXPECT_EQ(findByName(f.root, "snackbar-action"), nullptr);
}

TEST_F(SnackbarTest, SnackbarsStayAboveOpenDialogs) {
  showDialog(f.root, DialogSpec<int>{});
  showSnackbar(f.root, "Shown from a dialog");
  std::vector<Gtk::Widget*> children = f.root.get_children();
  ASSERT_FALSE(children.empty());
  // The dialog was shown first, yet the snackbar layer must end up as the root's last child, the
  // place this test counts as above the dialog.
  EXPECT_EQ(children.back(), findByName(f.root, "snackbar-layer"));
}

}  // namespace
}  // namespace torvane::ui
