// The instance menu as the user meets it: a real right-click on a row of the tree, an entry
// chosen, and what the window shows next.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <map>
#include <string>

#include "app/src/features/instance_actions/instance_action.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

// Key of the only instance row these tests use: project "p", makeInstance's default zone
// "us-central1-a", and name "web".
constexpr char kWeb[] = "p:us-central1-a:web";

// Drives the tree's instance menu with real pointer and key events, and reads its entries by the
// widget name "instance-menu-" plus the action id.
class TreeMenuJourney : public ResourceTreeTest {
 protected:
  // Cancels a menu still attached to the view so that its grab does not reach the next test, then
  // lets the close run.
  ~TreeMenuJourney() override {
    if (Gtk::Menu* menu = openMenu()) menu->cancel();
    settle();
  }

  // Only the first menu attached to the tree view is used; the list comes from GTK and is not
  // freed here.
  Gtk::Menu* openMenu() {
    GList* attached = gtk_menu_get_for_attach_widget(GTK_WIDGET(view().gobj()));
    return attached ? Glib::wrap(GTK_MENU(attached->data)) : nullptr;
  }

  // Right-clicks the row and chooses the named entry of the menu that opens.
  void choose(const std::string& key, const std::string& entry) {
    // A full right-click at the middle of the row's cell: the press here, then the release, which
    // the trailing true selects.
    pressRow(view(), key, RowPart::body, GDK_BUTTON_SECONDARY);
    pressRow(view(), key, RowPart::body, GDK_BUTTON_SECONDARY, true);
    // A fatal assertion in a helper returns only from choose, so the calling test goes on after a
    // failure here.
    ASSERT_TRUE(pumpUntil([&] { return openMenu() != nullptr; }));
    Gtk::Menu* menu = openMenu();
    auto* item = dynamic_cast<Gtk::MenuItem*>(ui::findByName(*menu, "instance-menu-" + entry));
    ASSERT_NE(item, nullptr) << entry;
    // The true argument deactivates the menu after the item is activated, as a real click on an
    // entry does.
    menu->activate_item(*item, true);
    settle();
  }

  // Right-clicks the row and returns the menu that opens.
  Gtk::Menu& rightClick(const std::string& key) {
    pressRow(view(), key, RowPart::body, GDK_BUTTON_SECONDARY);
    pressRow(view(), key, RowPart::body, GDK_BUTTON_SECONDARY, true);
    // EXPECT rather than ASSERT, because fatal assertions can only be used in functions that
    // return void.
    EXPECT_TRUE(pumpUntil([&] { return openMenu() != nullptr; }));
    return *openMenu();
  }

  // Replaces the whole tunnel table with one tunnel, on port 22 of kWeb; only a connected tunnel
  // also gets local port 40022.
  void setTunnel(state::TunnelStatus status) {
    state::TunnelState tunnel;
    tunnel.status = status;
    if (status == state::TunnelStatus::connected) tunnel.localPort = 40022;
    container()
        .notifier(state::activeConnectionsProvider)
        .setState(state::TunnelTable().with(std::string(kWeb) + ":22", tunnel));
    // Lets the tree, and any menu already open, react to the new table before the test reads them.
    settle();
  }

  // The menu's entries by id: whether each is enabled.
  static std::map<std::string, bool> enabledEntries(Gtk::Menu& menu) {
    std::map<std::string, bool> entries;
    for (Gtk::Widget* item : menu.get_children()) {
      const std::string name = item->get_name();
      // rfind from 0 tests for the prefix; substr(14) drops the 14 characters of "instance-menu-",
      // so "instance-menu-ssh" becomes "ssh". Other children are skipped.
      if (name.rfind("instance-menu-", 0) == 0) entries[name.substr(14)] = item->is_sensitive();
    }
    return entries;
  }
};

// The grid's enabled state for the same facts, which the menu must show alike.
std::map<std::string, bool> gridEnabled(const instance_actions::InstanceFacts& facts,
                                        const std::map<std::string, bool>& shown) {
  // Only the ids in `shown` are looked up, so the result has the same keys as the menu's map and
  // compares with it entry for entry.
  std::map<std::string, bool> expected;
  for (const auto& [id, enabled] : shown) {
    const instance_actions::InstanceAction* action = instance_actions::findInstanceAction(id);
    // An id that findInstanceAction does not know maps to false; a known id is enabled only if it
    // is both in the overview and enabled for these facts.
    expected[id] = action != nullptr && action->inOverview(facts) && action->enabled(facts);
  }
  return expected;
}

// Each of the three entries must open a confirmation with Cancel focused, and Return must close it
// without starting anything.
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
    // Return goes to the window, so it acts on whatever has focus; here that is Cancel.
    ui::testing::pressKey(root(), GDK_KEY_Return);
    ASSERT_TRUE(pumpUntil([&] { return byName("overview-confirm-dialog") == nullptr; }));
    settle();
    EXPECT_EQ(snackbar(), "");
  }
  // Neither call route of any of the three operations, ClientLib or plain, may have been called.
  for (const char* operation :
       {"resetInstanceClientLib", "stopInstanceClientLib", "suspendInstanceClientLib",
        "resetInstance", "stopInstance", "suspendInstance"}) {
    EXPECT_EQ(core().callCount(testing::op(operation)), 0) << operation;
  }
}

TEST_F(TreeMenuJourney, AMenuOpenedByKeyIsEnteredAtItsFirstEntry) {
  setProjects(loadedProjects({{"p", {makeInstance("web")}}}));
  settle();
  // The row is clicked with the primary button, and the view is given focus, before the Menu key
  // is pressed.
  pressRow(view(), kWeb, RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  ui::testing::giveKeyboardFocus(view());
  ui::testing::pressKey(view(), GDK_KEY_Menu);
  // Also waits for the menu to be visible, not only attached.
  ASSERT_TRUE(pumpUntil([&] { return openMenu() != nullptr && openMenu()->get_visible(); }));
  Gtk::Widget* first = nullptr;
  // The first child that is a menu item and is sensitive; other children and disabled entries are
  // passed over.
  for (Gtk::Widget* item : openMenu()->get_children()) {
    if (!first && dynamic_cast<Gtk::MenuItem*>(item) && item->is_sensitive()) first = item;
  }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(openMenu()->get_selected_item(), first) << "the keyboard is in the menu at once";
}

TEST_F(TreeMenuJourney, WhileATunnelConnectsTheMenuDisablesWhatTheGridDisables) {
  setProjects(loadedProjects({{"p", {makeInstance("web")}}}));
  // The tunnel is connecting before rightClick first builds the tree, so the menu opens while the
  // instance is busy.
  setTunnel(state::TunnelStatus::connecting);
  Gtk::Menu& menu = rightClick(kWeb);
  // Only the tools, which read, stay enabled while a tunnel connects.
  std::map<std::string, bool> busy = {{"ssh", false},   {"vnc", false},  {"sftp", false},
                                      {"sshfs", false}, {"stop", false}, {"suspend", false},
                                      {"reset", false}};
  // Every tools entry is set to true, so the expected map is the seven entries above as false plus
  // each tool as true.
  for (const instance_actions::InstanceAction& action : instance_actions::instanceActions()) {
    if (action.menuGroup == instance_actions::MenuGroup::tools) busy[std::string(action.id)] = true;
  }
  EXPECT_EQ(enabledEntries(menu), busy);
  // The same instance's facts, marked busy and run through the grid's rules, must give the same
  // map.
  instance_actions::InstanceFacts facts = instance_actions::factsOf(makeInstance("web"));
  facts.busy = true;
  EXPECT_EQ(enabledEntries(menu), gridEnabled(facts, busy)) << "the grid's enablement";

  // The same open menu is read again: its entries must follow the tunnel's status while it stays
  // open.
  setTunnel(state::TunnelStatus::connected);
  for (const auto& [id, enabled] : enabledEntries(menu)) EXPECT_TRUE(enabled) << id;

  // Back to connecting, stop is disabled; activating it anyway must not open a confirmation.
  setTunnel(state::TunnelStatus::connecting);
  auto* stop = dynamic_cast<Gtk::MenuItem*>(ui::findByName(menu, "instance-menu-stop"));
  ASSERT_NE(stop, nullptr);
  menu.activate_item(*stop, true);
  settle();
  EXPECT_EQ(byName("overview-confirm-dialog"), nullptr) << "a disabled entry does nothing";
}

}  // namespace
}  // namespace torvane::app::features::resource_tree
