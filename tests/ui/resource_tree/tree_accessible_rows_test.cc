// What assistive technology reads of the tree: each row's cell is one object named by the row's
// text, also after a search dropped most rows; a search is told as one change, and a reader
// still finds the selected row, the groups' open state and the rows' actions, and nothing of a
// row that is gone.
#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "app/src/state/instances/multi_project_selected_instance_provider.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/resource_tree/tree_reader_support.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

// The first line of each shown row: what its cell's name starts with.
std::vector<std::string> titles(InstanceTreeView& view) {
  std::vector<std::string> shown;
  for (const ShownRow& row : shownRows(view)) shown.push_back(row.title);
  return shown;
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

  // Types into the search field, key by key, as the user does; BackSpace takes a letter back.
  void type(const std::vector<guint>& keys) {
    ASSERT_TRUE(ui::testing::focusOn(searchEntry()));
    for (const guint key : keys) {
      ui::testing::pressKey(searchEntry(), key);
      settle();
    }
  }

  std::optional<std::string> selectedKey() {
    const auto selected = container().read(state::multiProjectSelectedInstanceProvider);
    return selected ? std::optional<std::string>(selected->uniqueKey()) : std::nullopt;
  }

  std::string projectGroupKey() {
    for (const ShownRow& row : shownRows(view())) {
      if (row.kind == TreeRowKind::projectGroup) return row.key;
    }
    return "";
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

  ASSERT_TRUE(ui::testing::focusOn(searchEntry()));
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

namespace torvane::app::features::resource_tree {
namespace {

TEST_F(TreeAccessibleRows, ASearchAndItsClearingAreEachToldAsOneChange) {
  showManyRows();
  // The reader has read every row, so each row has its objects.
  ASSERT_GT(readRows(view()).size(), 400u);
  ReaderEvents events(view());

  // One key drops 400 rows.
  type({GDK_KEY_d});
  ASSERT_EQ(searchEntry().get_text(), "d");
  EXPECT_EQ(events.count("children-changed"), 0);
  EXPECT_EQ(events.count("model-changed"), 1);
  // Nothing per row: no gone row's objects are told of one by one.
  EXPECT_EQ(events.count("state-change"), 0);
  EXPECT_EQ(events.count("property-change"), 0);
  EXPECT_EQ(firstLines(readRows(view())), titles(view()));

  type({GDK_KEY_BackSpace});
  ASSERT_EQ(searchEntry().get_text(), "");
  EXPECT_EQ(events.count("children-changed"), 0);
  EXPECT_EQ(events.count("model-changed"), 2);
  EXPECT_EQ(events.count("state-change"), 0);
  const std::vector<ReadRow> rows = readRows(view());
  EXPECT_GT(rows.size(), 400u);
  EXPECT_EQ(firstLines(rows), titles(view()));
}

TEST_F(TreeAccessibleRows, AfterASearchTheReaderFindsTheSelectedRowAndNothingOfTheGoneOnes) {
  showManyRows();
  pressRow(view(), "p:us-central1-a:db-1", RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  ASSERT_EQ(selectedKey(), "p:us-central1-a:db-1");
  const HeldCell selected(refCellTitled(view(), "db-1"));
  const HeldCell gone(refCellTitled(view(), "web-7"));
  ASSERT_TRUE(selected.cell && gone.cell);
  EXPECT_TRUE(hasState(selected.cell, ATK_STATE_SELECTED));

  type({GDK_KEY_d, GDK_KEY_b});
  // The gone row's object says so and has no place in the tree; no row of the tree reads as it.
  EXPECT_TRUE(hasState(gone.cell, ATK_STATE_DEFUNCT));
  EXPECT_EQ(atk_object_get_index_in_parent(gone.cell), -1);
  for (const std::string& line : firstLines(readRows(view()))) EXPECT_NE(line, "web-7");
  // The selected row is the object the reader holds, still selected, at its new place.
  AtkObject* tree = gtk_widget_get_accessible(GTK_WIDGET(view().gobj()));
  EXPECT_FALSE(hasState(selected.cell, ATK_STATE_DEFUNCT));
  EXPECT_TRUE(hasState(selected.cell, ATK_STATE_SELECTED));
  const HeldCell found(refCellTitled(view(), "db-1"));
  EXPECT_EQ(found.cell, selected.cell);
  const int columns = atk_table_get_n_columns(ATK_TABLE(tree));
  ASSERT_GT(columns, 0);
  const int row = atk_object_get_index_in_parent(selected.cell) / columns;
  const HeldCell atRow(atk_table_ref_at(ATK_TABLE(tree), row, 0));
  EXPECT_EQ(atRow.cell, selected.cell);
  EXPECT_TRUE(atk_table_is_row_selected(ATK_TABLE(tree), row));
  const HeldCell selection(atk_selection_ref_selection(ATK_SELECTION(tree), 0));
  EXPECT_EQ(selection.cell, selected.cell);
  const std::string name = atk_object_get_name(selected.cell);
  EXPECT_EQ(name.substr(0, name.find('\n')), "db-1");
}

bool hasAction(AtkObject* cell, const std::string& name) {
  for (int i = 0; i < atk_action_get_n_actions(ATK_ACTION(cell)); ++i) {
    if (atk_action_get_name(ATK_ACTION(cell), i) == name) return true;
  }
  return false;
}

int actionIndex(AtkObject* cell, const std::string& name) {
  for (int i = 0; i < atk_action_get_n_actions(ATK_ACTION(cell)); ++i) {
    if (atk_action_get_name(ATK_ACTION(cell), i) == name) return i;
  }
  return -1;
}

TEST_F(TreeAccessibleRows, AGroupRowSaysWhetherItIsOpenAsTheUserOpensAndClosesIt) {
  setProjects(loadedProjects({{"p", {makeInstance("web"), makeInstance("db", "STOPPED")}}}));
  settle();
  const std::string group = projectGroupKey();
  ASSERT_FALSE(group.empty());
  std::string groupTitle;
  for (const ShownRow& row : shownRows(view())) {
    if (row.key == group) groupTitle = row.title;
  }
  const HeldCell cell(refCellTitled(view(), groupTitle));
  const HeldCell instance(refCellTitled(view(), "web"));
  ASSERT_TRUE(cell.cell && instance.cell);
  EXPECT_TRUE(hasState(cell.cell, ATK_STATE_EXPANDABLE));
  EXPECT_TRUE(hasState(cell.cell, ATK_STATE_EXPANDED));
  EXPECT_FALSE(hasState(instance.cell, ATK_STATE_EXPANDABLE));
  ReaderEvents events(view());

  // A click on the group closes it: its rows are gone for the reader too.
  pressRow(view(), group, RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  EXPECT_FALSE(hasState(cell.cell, ATK_STATE_EXPANDED));
  EXPECT_EQ(events.count("state-change:expanded"), 1);
  EXPECT_TRUE(hasState(instance.cell, ATK_STATE_DEFUNCT));
  for (const std::string& line : firstLines(readRows(view()))) EXPECT_NE(line, "web");

  // The reader's own action opens it again.
  ASSERT_TRUE(hasAction(cell.cell, "expand or contract"));
  EXPECT_TRUE(
      atk_action_do_action(ATK_ACTION(cell.cell), actionIndex(cell.cell, "expand or contract")));
  settle();
  EXPECT_TRUE(hasState(cell.cell, ATK_STATE_EXPANDED));
  EXPECT_EQ(events.count("state-change:expanded"), 2);
  EXPECT_EQ(firstLines(readRows(view())), titles(view()));
}

TEST_F(TreeAccessibleRows, AnInstanceRowsActionChoosesItAsEnterDoes) {
  setProjects(loadedProjects({{"p", {makeInstance("web"), makeInstance("db", "STOPPED")}}}));
  settle();
  const HeldCell cell(refCellTitled(view(), "db"));
  ASSERT_TRUE(cell.cell);
  ASSERT_FALSE(hasAction(cell.cell, "expand or contract"));
  ReaderEvents events(view());
  EXPECT_TRUE(atk_action_do_action(ATK_ACTION(cell.cell), actionIndex(cell.cell, "activate")));
  settle();
  EXPECT_EQ(selectedKey(), "p:us-central1-a:db");
  EXPECT_TRUE(hasState(cell.cell, ATK_STATE_SELECTED));
  EXPECT_EQ(events.count("state-change:selected"), 1);
  EXPECT_EQ(events.count("selection-changed"), 1);
}

TEST_F(TreeAccessibleRows, ARowWhoseTextChangesIsToldToTheReaderHoldingItAlone) {
  setProjects(loadedProjects({{"p", {makeInstance("web"), makeInstance("db", "STOPPED")}}}));
  settle();
  const HeldCell db(refCellTitled(view(), "db"));
  const HeldCell web(refCellTitled(view(), "web"));
  ASSERT_TRUE(db.cell && web.cell);
  const std::string before = atk_object_get_name(db.cell);
  ReaderEvents events(view());

  // The instance started: its status line is new.
  setProjects(loadedProjects({{"p", {makeInstance("web"), makeInstance("db", "RUNNING")}}}));
  settle();
  const std::string after = atk_object_get_name(db.cell);
  EXPECT_NE(after, before);
  EXPECT_EQ(after.substr(0, after.find('\n')), "db");
  EXPECT_EQ(events.count("property-change:accessible-name"), 1);
  EXPECT_FALSE(hasState(db.cell, ATK_STATE_DEFUNCT));
}

}  // namespace
}  // namespace torvane::app::features::resource_tree
