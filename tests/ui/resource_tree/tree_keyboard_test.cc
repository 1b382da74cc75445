// The tree by keyboard: a click puts the keyboard on the row, the Menu key and Shift+F10 open the
// row's menu, Right reaches the star and Enter presses it.
#include <gdk/gdkkeysyms.h>

#include "app/src/state/instances/multi_project_selected_instance_provider.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/resource_tree/tree_reader_support.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

// Another test's window on the shared display can take the X focus at any moment, and a view
// in a window without it ignores the cursor keys: each key goes to a window given the focus again.
void pressKey(Gtk::Widget& inWindow, guint keyval, guint state = 0) {
  ui::testing::giveKeyboardFocus(inWindow);
  ui::testing::pressKey(inWindow, keyval, state);
}

constexpr char kWeb[] = "p:us-central1-a:web";
constexpr char kDb[] = "p:us-central1-a:db";

class TreeKeyboard : public ResourceTreeTest {
 protected:
  void showWebAndDb() {
    setProjects(loadedProjects({{"p", {makeInstance("web"), makeInstance("db", "STOPPED")}}}));
    tree().setMenuOpener(
        [this](Gtk::Widget&, int x, int y, const state::ProjectAwareInstance& instance) {
          menus.push_back({instance.uniqueKey(), x, y});
        });
    ui::testing::giveKeyboardFocus(view());
  }

  // The key of the row the keyboard is on, and whether it is on the star.
  std::pair<std::string, bool> cursor() {
    Gtk::TreePath path;
    Gtk::TreeViewColumn* column = nullptr;
    view().get_cursor(path, column);
    if (path.empty()) return {"", false};
    std::string key;
    for (const ShownRow& row : shownRows(view())) {
      const std::optional<Gtk::TreePath> at = view().pathOf(row.key);
      if (at && *at == path) key = row.key;
    }
    return {key, column == &view().starColumn()};
  }

  // The keys of the rows shown selected.
  std::vector<std::string> highlighted() {
    std::vector<std::string> keys;
    for (const ShownRow& row : shownRows(view())) {
      if (row.selected) keys.push_back(row.key);
    }
    return keys;
  }
  std::optional<std::string> selectedKey() {
    const auto selected = container().read(state::multiProjectSelectedInstanceProvider);
    return selected ? std::optional<std::string>(selected->uniqueKey()) : std::nullopt;
  }

  struct Menu {
    std::string key;
    int x;
    int y;
  };
  std::vector<Menu> menus;
};

TEST_F(TreeKeyboard, AClickPutsTheKeyboardOnTheClickedRow) {
  showWebAndDb();
  pressRow(view(), kDb, RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  EXPECT_TRUE(view().is_focus());
  EXPECT_EQ(cursor(), std::make_pair(std::string(kDb), false));
  // The keyboard goes on from there.
  pressKey(view(), GDK_KEY_Up);
  EXPECT_EQ(cursor().first, kWeb);
  pressKey(view(), GDK_KEY_Return);
  settle();
  const auto selected = container().read(state::multiProjectSelectedInstanceProvider);
  ASSERT_TRUE(selected.has_value());
  EXPECT_EQ(selected->uniqueKey(), kWeb);
}

TEST_F(TreeKeyboard, TheMenuKeyAndShiftF10OpenTheMenuOfTheRowTheKeyboardIsOn) {
  const std::pair<guint, guint> keys[] = {{GDK_KEY_Menu, 0}, {GDK_KEY_F10, GDK_SHIFT_MASK}};
  for (const auto& [key, modifiers] : keys) {
    SCOPED_TRACE(gdk_keyval_name(key));
    menus.clear();
    showWebAndDb();
    pressRow(view(), kDb, RowPart::body, GDK_BUTTON_PRIMARY);
    settle();
    pressKey(view(), key, modifiers);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].key, kDb);
    // At the row, so the menu opens beside what it is for.
    Gdk::Rectangle row;
    view().get_cell_area(*view().pathOf(kDb), *view().get_column(0), row);
    int top = 0;
    int bottom = 0;
    int x = 0;
    view().convert_bin_window_to_widget_coords(0, row.get_y(), x, top);
    view().convert_bin_window_to_widget_coords(0, row.get_y() + row.get_height(), x, bottom);
    EXPECT_GE(menus[0].y, top);
    EXPECT_LE(menus[0].y, bottom);
  }
}

TEST_F(TreeKeyboard, ArrowKeysMoveTheSelectionAndTheMenuIsOfTheRowShownSelected) {
  showWebAndDb();
  pressRow(view(), kWeb, RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  pressKey(view(), GDK_KEY_Down);
  settle();
  EXPECT_EQ(cursor().first, kDb);
  EXPECT_EQ(highlighted(), std::vector<std::string>{kDb}) << "the highlight went with the keyboard";
  EXPECT_EQ(selectedKey(), kDb);
  pressKey(view(), GDK_KEY_Menu);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].key, kDb);
  // On a group row nothing is shown selected, and no instance is.
  pressKey(view(), GDK_KEY_Up);
  pressKey(view(), GDK_KEY_Up);
  settle();
  EXPECT_TRUE(highlighted().empty());
  EXPECT_EQ(selectedKey(), std::nullopt);
}

TEST_F(TreeKeyboard, ASelectionMadeElsewhereTakesTheKeyboardAlong) {
  showWebAndDb();
  pressRow(view(), kWeb, RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  // As the history dialog or a menu choice does.
  for (const state::ProjectAwareInstance& instance :
       container().read(state::multiProjectProvider).allInstances()) {
    if (instance.uniqueKey() == kDb) {
      container().notifier(state::multiProjectSelectedInstanceProvider).select(instance);
    }
  }
  settle();
  EXPECT_EQ(cursor().first, kDb);
  pressKey(view(), GDK_KEY_Menu);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].key, kDb);
}

TEST_F(TreeKeyboard, ScreenReadersHearWhatEachStarDoes) {
  showWebAndDb();
  ASSERT_TRUE(pumpUntil([this] { return favorites().empty(); }));
  pressRow(view(), kDb, RowPart::star, GDK_BUTTON_PRIMARY);
  ASSERT_TRUE(pumpUntil([&] { return favorites() == std::vector<std::string>{kDb}; }));
  settle();
  ASSERT_TRUE(ui::testing::drawFrames(view()));
  std::vector<std::string> stars;
  for (const auto& cells : ui::testing::readCells(view())) stars.push_back(cells.back());
  // The favourites' group, db; the project and its zone, web.
  EXPECT_EQ(stars,
            (std::vector<std::string>{"", "Remove from favorites", "", "", "Add to favorites"}));
}

TEST_F(TreeKeyboard, GroupRowsOpenNoMenu) {
  showWebAndDb();
  pressRow(view(), kDb, RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  pressKey(view(), GDK_KEY_Up);
  pressKey(view(), GDK_KEY_Up);
  ASSERT_EQ(cursor().first.rfind("zone:", 0), 0u) << "on the zone row";
  pressKey(view(), GDK_KEY_Menu);
  EXPECT_TRUE(menus.empty());
}

TEST_F(TreeKeyboard, RightReachesTheStarAndEnterPressesIt) {
  showWebAndDb();
  pressRow(view(), kDb, RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  pressKey(view(), GDK_KEY_Right);
  ASSERT_EQ(cursor(), std::make_pair(std::string(kDb), true)) << "the keyboard is on the star";
  pressKey(view(), GDK_KEY_Return);
  ASSERT_TRUE(pumpUntil([this] { return favorites() == std::vector<std::string>{kDb}; }));
}

TEST_F(TreeKeyboard, AScreenReaderFollowsTheKeyboardFromRowToRowAndOntoTheStar) {
  showWebAndDb();
  ReaderEvents events(view());
  pressRow(view(), kWeb, RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  pressKey(view(), GDK_KEY_Down);
  settle();
  ASSERT_EQ(cursor().first, kDb);
  // Told once for each row the keyboard reached.
  EXPECT_EQ(events.activeDescendants, (std::vector<std::string>{"web", "db"}));
  const HeldCell db(refCellTitled(view(), "db"));
  const HeldCell web(refCellTitled(view(), "web"));
  ASSERT_TRUE(db.cell && web.cell);
  EXPECT_TRUE(hasState(db.cell, ATK_STATE_FOCUSED));
  EXPECT_FALSE(hasState(web.cell, ATK_STATE_FOCUSED));

  // Right moves onto the star: the reader hears what pressing it does.
  pressKey(view(), GDK_KEY_Right);
  settle();
  ASSERT_TRUE(cursor().second);
  EXPECT_EQ(events.activeDescendants.back(), starTooltip(false));
  EXPECT_FALSE(hasState(db.cell, ATK_STATE_FOCUSED));
}

}  // namespace
}  // namespace torvane::app::features::resource_tree
