// The instance menu as the user meets it: a real right-click on a row of the tree, an entry
// chosen, and what the window shows next.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::testing {
namespace {

constexpr char kWeb[] = "p:us-central1-a:web";

class TreeMenuJourney : public ResourceTreeTest {
 protected:
  ~TreeMenuJourney() override {
    if (Gtk::Menu* menu = openMenu()) menu->cancel();
    settle();
  }

  Gtk::Menu* openMenu() {
    GList* attached = gtk_menu_get_for_attach_widget(GTK_WIDGET(view().gobj()));
    return attached ? Glib::wrap(GTK_MENU(attached->data)) : nullptr;
  }

  // Right-clicks the row and chooses the named entry of the menu that opens.
  void choose(const std::string& key, const std::string& entry) {
    pressRow(view(), key, RowPart::body, GDK_BUTTON_SECONDARY);
    pressRow(view(), key, RowPart::body, GDK_BUTTON_SECONDARY, true);
    ASSERT_TRUE(pumpUntil([&] { return openMenu() != nullptr; }));
    Gtk::Menu* menu = openMenu();
    auto* item = dynamic_cast<Gtk::MenuItem*>(ui::findByName(*menu, "instance-menu-" + entry));
    ASSERT_NE(item, nullptr) << entry;
    menu->activate_item(*item, true);
    settle();
  }
};

TEST_F(TreeMenuJourney, ResetStopAndSuspendAskWithCancelFocusedAndEnterCancels) {
  setProjects(loadedProjects({{"p", {makeInstance("web")}}}));
  settle();
  for (const char* entry : {"reset", "stop", "suspend"}) {
    SCOPED_TRACE(entry);
    choose(kWeb, entry);
    ASSERT_TRUE(pumpUntil([&] { return byName("overview-confirm-dialog") != nullptr; }));
    Gtk::Widget* cancel = byName("overview-confirm-cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->is_focus());
    ui::testing::pressKey(root(), GDK_KEY_Return);
    ASSERT_TRUE(pumpUntil([&] { return byName("overview-confirm-dialog") == nullptr; }));
    settle();
    EXPECT_EQ(snackbar(), "");
  }
  for (const char* operation :
       {"resetInstanceClientLib", "stopInstanceClientLib", "suspendInstanceClientLib",
        "resetInstance", "stopInstance", "suspendInstance"}) {
    EXPECT_EQ(core().callCount(op(operation)), 0) << operation;
  }
}

}  // namespace
}  // namespace torvane::app::testing
