// The resource tree at its first width beside the workspace: every status chip is whole and all
// of them share one line, in English and in Spanish, without the divider being moved.
#include <gtest/gtest.h>
#include <gtkmm/paned.h>
#include <gtkmm/togglebutton.h>

#include <string>
#include <vector>

#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

// Signed in, in English or (with the parameter) Spanish, the tree at its first width.
class ChipsAtFirstWidth : public DashboardTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DashboardTest::SetUp();
    showSignedIn({"a@x.com"});
    tree_ = byName("resource-tree");
    ASSERT_NE(tree_, nullptr);
    useSpanish(GetParam());
    auto* area = dynamic_cast<Gtk::Paned*>(byName("working-area"));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return tree_->get_allocated_width() > 1; }));
    ASSERT_EQ(area->get_position(), 300) << "the tree at its first width";
    for (const char* value : {"All", "RUNNING", "STOPPED", "SUSPENDED"}) {
      chips_.push_back(
          dynamic_cast<Gtk::ToggleButton*>(byName(std::string("status-chip-") + value)));
      ASSERT_NE(chips_.back(), nullptr) << value;
    }
  }

  Gtk::Widget* tree_ = nullptr;
  std::vector<Gtk::ToggleButton*> chips_;
};

TEST_P(ChipsAtFirstWidth, EveryStatusChipIsWhole) {
  for (Gtk::ToggleButton* chip : chips_) {
    SCOPED_TRACE(chip->get_label());
    int minimum = 0;
    int natural = 0;
    chip->get_preferred_width(minimum, natural);
    // Laid out again for the new words before it is measured.
    EXPECT_TRUE(pumpUntil([&] { return chip->get_allocated_width() >= natural; }))
        << chip->get_label() << " is squeezed";
    int x = 0;
    int y = 0;
    ASSERT_TRUE(chip->translate_coordinates(*tree_, 0, 0, x, y));
    EXPECT_GE(x, 0);
    EXPECT_LE(x + chip->get_allocated_width(), tree_->get_allocated_width())
        << chip->get_label() << " is cut at the tree's edge";
  }
}

TEST_P(ChipsAtFirstWidth, TheStatusChipsShareOneLine) {
  // Laid out again for the new words before they are looked at.
  ASSERT_TRUE(ui::testing::drawFrames(*tree_));
  int lineY = 0;
  int lastX = -1;
  for (Gtk::ToggleButton* chip : chips_) {
    int x = 0;
    int y = 0;
    ASSERT_TRUE(chip->translate_coordinates(*tree_, 0, 0, x, y));
    if (chip == chips_.front()) lineY = y;
    EXPECT_EQ(y, lineY) << chip->get_label() << " wraps onto a line of its own";
    EXPECT_GT(x, lastX) << chip->get_label();
    lastX = x;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ChipsAtFirstWidth, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Spanish" : "English");
                         });

}  // namespace
}  // namespace torvane::app::features::dashboard
