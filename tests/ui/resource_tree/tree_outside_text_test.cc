// The cloud's names and fields in the tree: each row and its tooltip show what a name, a status or
// a machine type would hide or reorder, escaped.
#include <gtkmm/cellrenderertext.h>

#include "app/src/features/resource_tree/tree_layout.h"
#include "tests/fixtures/ui_support/hostile_texts.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

using torvane::testing::HostileText;
using torvane::testing::unseenIn;

// Runs once for each hostile text, which is appended to the instance's name, status and machine
// type.
class TreeOutsideText : public ResourceTreeTest, public ::testing::WithParamInterface<HostileText> {
 protected:
  // The row's text as its cell draws it.
  std::string drawnText(const Gtk::TreeModel::iterator& iter) {
    // Fills column 0's renderers for that row, as drawing would, and returns the text of the first
    // text renderer.
    Gtk::TreeViewColumn* column = view().get_column(0);
    column->cell_set_cell_data(view().get_model(), iter, false, false);
    for (Gtk::CellRenderer* cell : column->get_cells()) {
      if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell)) {
        return text->property_text().get_value();
      }
    }
    return "<no text cell>";
  }
};

TEST_P(TreeOutsideText, TheRowAndItsTooltipShowWhatTheFieldsHide) {
  const HostileText& hostile = GetParam();
  GcpInstance vm = makeInstance("web" + hostile.raw, "RUNNING" + hostile.raw);
  vm.machineType = "e2-medium" + hostile.raw;
  setProjects(loadedProjects({{"p", {vm}}}));
  // The row key carries the raw text, since it is built from the instance's name.
  const std::optional<Gtk::TreePath> path = view().pathOf("p:us-central1-a:web" + hostile.raw);
  ASSERT_TRUE(path);
  const Gtk::TreeModel::iterator iter = view().get_model()->get_iter(*path);
  // Expected text: the name, a newline, then status and machine type joined by " • ", each
  // carrying the shown form of the hostile text rather than its raw form.
  const std::string shown =
      "web" + hostile.shown + "\nRUNNING" + hostile.shown + " • e2-medium" + hostile.shown;

  const std::string drawn = drawnText(iter);
  EXPECT_EQ(drawn, shown);
  // unseenIn must report nothing in what the cell draws.
  EXPECT_EQ(unseenIn(drawn, true), std::vector<std::string>{});
  // The tooltip is built from the model row behind the same iterator and must match the drawn
  // text.
  const std::string tooltip = rowTooltip(*view().model().rowAt(iter.gobj()));
  EXPECT_EQ(tooltip, shown);
  EXPECT_EQ(unseenIn(tooltip, true), std::vector<std::string>{});
}

// Each case's name comes from HostileTextName.
INSTANTIATE_TEST_SUITE_P(HostileSet, TreeOutsideText,
                         ::testing::ValuesIn(torvane::testing::hostileTexts()),
                         torvane::testing::HostileTextName());

}  // namespace
}  // namespace torvane::app::features::resource_tree
