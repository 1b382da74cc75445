// The resource tree at its first width beside the workspace: every status chip is whole, in
// English and in Spanish, without the divider being moved.
#include <gtest/gtest.h>
#include <gtkmm/paned.h>
#include <gtkmm/togglebutton.h>

#include <string>

#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::testing {
namespace {

TEST_F(DashboardTest, EveryStatusChipIsWholeInTheTreesFirstWidth) {
  showSignedIn({"a@x.com"});
  Gtk::Widget* tree = byName("resource-tree");
  ASSERT_NE(tree, nullptr);
  for (const bool spanish : {false, true}) {
    SCOPED_TRACE(spanish ? "es" : "en");
    useSpanish(spanish);
    auto* area = dynamic_cast<Gtk::Paned*>(byName("working-area"));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return tree->get_allocated_width() > 1; }));
    ASSERT_EQ(area->get_position(), 300) << "the tree at its first width";
    for (const char* value : {"All", "RUNNING", "STOPPED", "SUSPENDED"}) {
      SCOPED_TRACE(value);
      auto* chip = dynamic_cast<Gtk::ToggleButton*>(byName(std::string("status-chip-") + value));
      ASSERT_NE(chip, nullptr);
      int minimum = 0;
      int natural = 0;
      chip->get_preferred_width(minimum, natural);
      // Laid out again for the new words before it is measured.
      EXPECT_TRUE(pumpUntil([&] { return chip->get_allocated_width() >= natural; }))
          << chip->get_label() << " is squeezed";
      int x = 0;
      int y = 0;
      ASSERT_TRUE(chip->translate_coordinates(*tree, 0, 0, x, y));
      EXPECT_GE(x, 0);
      EXPECT_LE(x + chip->get_allocated_width(), tree->get_allocated_width())
          << chip->get_label() << " is cut at the tree's edge";
    }
  }
}

}  // namespace
}  // namespace torvane::app::testing
