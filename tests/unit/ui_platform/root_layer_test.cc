/*
 * Checks that RootLayer::setContent swaps the content widget. The old content is unparented and no
 * longer resolves to the root through RootLayer::of, while the new one does. The snackbar layer
 * stays the root's last child across the swap.
 */
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "platform/async/fake_clock.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/widget_search.h"

namespace torvane::ui {
namespace {

TEST(RootLayer, SetContentReplacesTheContentAndKeepsTheLayers) {
  async::FakeClock clock;
  RootLayer root(clock);
  Gtk::Label first("First");
  Gtk::Label second("Second");
  root.setContent(first);
  root.show_all();
  EXPECT_EQ(root.content(), &first);
  root.setContent(second);
  // The second label was added after show_all, so it is shown by hand.
  second.show();
  EXPECT_EQ(root.content(), &second);
  EXPECT_EQ(first.get_parent(), nullptr);
  EXPECT_EQ(findByText(root, "First"), nullptr);
  EXPECT_NE(findByText(root, "Second"), nullptr);
  EXPECT_EQ(RootLayer::of(second), &root);
  EXPECT_EQ(RootLayer::of(first), nullptr);
  EXPECT_EQ(root.get_children().back(), &root.snackbars().layer());
}

}  // namespace
}  // namespace torvane::ui
