// A power operation chosen in an instance's pop-up menu, and its row afterwards: once the
// operation is done, the row shows the state the cloud gives the instance.
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <string>
#include <vector>

#include "platform/ui/widget_search.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

constexpr char kDb[] = "alpha-project:us-central1-a:db-1";

class TreeMenu : public ResourceTreeTest {
 protected:
  ~TreeMenu() override {
    // A menu left open would keep its grab into the next test.
    for (Gtk::Menu* menu : menus()) menu->cancel();
    settle();
  }

  std::vector<Gtk::Menu*> menus() {
    std::vector<Gtk::Menu*> attached;
    for (GList* link = gtk_menu_get_for_attach_widget(GTK_WIDGET(view().gobj())); link;
         link = link->next) {
      attached.push_back(Glib::wrap(GTK_MENU(link->data)));
    }
    return attached;
  }

  std::string subtitleOf(const std::string& key) {
    for (const ShownRow& row : shownRows(view())) {
      if (row.key == key) return row.subtitle;
    }
    return "<no row " + key + ">";
  }

  // Right-clicks the row and chooses the entry of that name in the menu that opens.
  void choose(const std::string& key, const std::string& entry) {
    pressRow(view(), key, RowPart::body, GDK_BUTTON_SECONDARY, true);
    ASSERT_TRUE(pumpUntil([&] { return menus().size() == 1; }));
    auto* item = dynamic_cast<Gtk::MenuItem*>(ui::findByName(*menus().front(), entry));
    ASSERT_NE(item, nullptr) << entry;
    menus().front()->activate_item(*item, true);
    settle();
  }
};

TEST_F(TreeMenu, AStartedInstanceShowsRunningOnceTheStartIsDone) {
  setProjects(loadedProjects(
      {{"alpha-project", {makeInstance("db-1", "TERMINATED"), makeInstance("web-1")}}}));
  core().replyUnit(testing::op("startInstanceClientLib"));
  core().replyValue(testing::op("getInstanceGcloud"), makeInstance("db-1", "RUNNING"));
  tree();
  EXPECT_EQ(subtitleOf(kDb), "TERMINATED • e2-small");

  choose(kDb, "instance-menu-start");
  EXPECT_EQ(snackbar(), "Starting instance…");
  EXPECT_TRUE(pumpUntil([&] { return subtitleOf(kDb) == "RUNNING • e2-small"; }))
      << subtitleOf(kDb);
  EXPECT_EQ(core().callCount(testing::op("getInstanceGcloud")), 1);
  EXPECT_EQ(subtitleOf("alpha-project:us-central1-a:web-1"), "RUNNING • e2-small");
}

}  // namespace
}  // namespace torvane::app::features::resource_tree
