// What assistive technology reads of the tree: each row's cell is one object named by the row's
// text, also after a search dropped most rows (each object a row takes is one the toolkit drops
// and tells a screen reader of when the row goes).
#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

struct ReadRow {
  std::string name;
  int objectsBelow;  // accessible objects inside the row's cell
};

// The main column's cell of every row, as a screen reader reads it.
std::vector<ReadRow> readRows(InstanceTreeView& view) {
  AtkObject* tree = gtk_widget_get_accessible(GTK_WIDGET(view.gobj()));
  std::vector<ReadRow> rows;
  if (!ATK_IS_TABLE(tree)) return rows;
  AtkTable* table = ATK_TABLE(tree);
  for (int row = 0; row < atk_table_get_n_rows(table); ++row) {
    AtkObject* cell = atk_table_ref_at(table, row, 0);
    if (!cell) continue;
    const char* name = atk_object_get_name(cell);
    rows.push_back({name ? name : "", atk_object_get_n_accessible_children(cell)});
    g_object_unref(cell);
  }
  return rows;
}

// The first line of each shown row: what its cell's name starts with.
std::vector<std::string> titles(InstanceTreeView& view) {
  std::vector<std::string> shown;
  for (const ShownRow& row : shownRows(view)) shown.push_back(row.title);
  return shown;
}

std::vector<std::string> firstLines(const std::vector<ReadRow>& rows) {
  std::vector<std::string> lines;
  for (const ReadRow& row : rows) lines.push_back(row.name.substr(0, row.name.find('\n')));
  return lines;
}

class TreeAccessibleRows : public ResourceTreeTest {
 protected:
  // Enough web rows that a search for the db rows drops most of the tree at once.
  void showManyRows() {
    std::vector<GcpInstance> instances;
    for (int i = 0; i < 400; ++i) instances.push_back(makeInstance("web-" + std::to_string(i)));
    for (int i = 0; i < 5; ++i) instances.push_back(makeInstance("db-" + std::to_string(i)));
    setProjects(loadedProjects({{"p", instances}}));
    settle();
  }
};

TEST_F(TreeAccessibleRows, EachRowIsOneObjectNamedByItsText) {
  setProjects(loadedProjects({{"p", {makeInstance("web"), makeInstance("db", "STOPPED")}}}));
  settle();
  const std::vector<ReadRow> rows = readRows(view());
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(firstLines(rows), titles(view()));
  for (const ReadRow& row : rows) EXPECT_EQ(row.objectsBelow, 0) << row.name;
}

TEST_F(TreeAccessibleRows, ASearchThatDropsMostRowsLeavesTheRestNamedAsTheyShow) {
  showManyRows();
  // A screen reader has read every row by now.
  ASSERT_GT(readRows(view()).size(), 400u);

  ui::testing::giveKeyboardFocus(searchEntry());
  searchEntry().grab_focus();
  ui::testing::pressKey(searchEntry(), GDK_KEY_d);
  ui::testing::pressKey(searchEntry(), GDK_KEY_b);
  settle();
  ASSERT_EQ(searchEntry().get_text(), "db");
  const std::vector<ReadRow> rows = readRows(view());
  EXPECT_EQ(firstLines(rows), titles(view()));
  EXPECT_LT(rows.size(), 20u);
  for (const ReadRow& row : rows) EXPECT_EQ(row.objectsBelow, 0) << row.name;
}

}  // namespace
}  // namespace torvane::app::features::resource_tree
