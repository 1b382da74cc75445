// The pop-up menu itself: its entries as shown, a chosen entry handled, a dismissal doing nothing.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separatormenuitem.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/src/features/instance_actions/instance_action.h"
#include "app/src/features/instance_menu/instance_context_menu.h"
#include "app/src/state/instances/multi_project_selected_instance_provider.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/screen_harness/screen_test.h"
#include "tests/ui/instance_menu/menu_test_support.h"

namespace torvane::app::features::instance_menu {
namespace {

// Each test shows a button as the anchor; the menus under test are found through the GTK list of
// menus attached to it rather than kept as members.
class InstanceContextMenuTest : public testing::ScreenTest {
 protected:
  InstanceContextMenuTest() { show(anchor_); }

  ~InstanceContextMenuTest() override {
    // A menu left open would keep its grab into the next test.
    for (Gtk::Menu* menu : menus()) menu->cancel();
    // Settling after the cancels lets them take effect before the anchor and the harness go away.
    settle();
  }

  std::vector<Gtk::Menu*> menus() { return menusOf(anchor_); }
  // Static so a test can ask about an anchor other than anchor_; gtk_menu_get_for_attach_widget
  // hands back a list GTK keeps, and only its menus are wrapped and copied out.
  static std::vector<Gtk::Menu*> menusOf(Gtk::Widget& anchor) {
    std::vector<Gtk::Menu*> attached;
    for (GList* link = gtk_menu_get_for_attach_widget(GTK_WIDGET(anchor.gobj())); link;
         link = link->next) {
      attached.push_back(Glib::wrap(GTK_MENU(link->data)));
    }
    return attached;
  }

  // Returns nullptr unless exactly one menu hangs on the anchor, so a second menu stacked on an
  // earlier one fails the callers' ASSERT_NE.
  Gtk::Menu* open(const state::ProjectAwareInstance& instance) {
    showInstanceContextMenu(context(), anchor_, 10, 10, instance);
    settle();
    const std::vector<Gtk::Menu*> shown = menus();
    return shown.size() == 1 ? shown.front() : nullptr;
  }

  // The shown labels in order, "|" for a divider.
  static std::vector<std::string> labelsOf(Gtk::Menu& menu) {
    std::vector<std::string> labels;
    for (Gtk::Widget* item : menu.get_children()) {
      // Separators are matched first because they carry no label to search for.
      if (dynamic_cast<Gtk::SeparatorMenuItem*>(item)) {
        labels.push_back("|");
        continue;
      }
      // The label is searched for among the item's descendants, since an item can hold more than
      // its label; "?" marks an item with none so the list comparison shows where.
      Gtk::Widget* label = ui::findFirst(
          *item, [](Gtk::Widget& w) { return dynamic_cast<Gtk::Label*>(&w) != nullptr; });
      labels.push_back(label ? ui::textOf(*label) : "?");
    }
    return labels;
  }

  // The instance the app currently treats as selected, empty when none is.
  std::optional<state::ProjectAwareInstance> selected() {
    return container().read(state::multiProjectSelectedInstanceProvider);
  }

  Gtk::Button anchor_{"web-1"};
};

// The divider and the tools' labels as the table orders them, in the language shown: every
// instance's menu ends with them, whichever tools there are.
std::vector<std::string> toolLabels() {
  // The tools are taken from the action table and sorted by menuOrder, so the expected tail
  // follows the table instead of a fixed list.
  std::vector<const instance_actions::InstanceAction*> tools;
  for (const instance_actions::InstanceAction& action : instance_actions::instanceActions()) {
    if (action.menuGroup == instance_actions::MenuGroup::tools) tools.push_back(&action);
  }
  std::ranges::sort(tools, {}, &instance_actions::InstanceAction::menuOrder);
  // The divider leads the tools even when no entries come before them, as the STAGING test relies
  // on.
  std::vector<std::string> labels = {"|"};
  for (const instance_actions::InstanceAction* tool : tools)
    labels.push_back(ui::tr(tool->menuLabel));
  return labels;
}

// Takes the entries by value so it can append the tools to its own copy.
std::vector<std::string> withTools(std::vector<std::string> entries) {
  const std::vector<std::string> tools = toolLabels();
  entries.insert(entries.end(), tools.begin(), tools.end());
  return entries;
}

TEST_F(InstanceContextMenuTest, ShowsTheInstancesEntriesInOrder) {
  Gtk::Menu* menu = open(webInstance());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->get_name(), "instance-context-menu");
  EXPECT_TRUE(menu->get_visible());
  EXPECT_EQ(labelsOf(*menu),
            withTools({"SSH", "VNC", "SFTP", "Mount SSHFS", "|", "Stop", "Suspend", "Reset"}));
  Gtk::Widget* stop = ui::findByName(*menu, "instance-menu-stop");
  ASSERT_NE(stop, nullptr);
  // The Stop row must be at least 48 pixels high.
  EXPECT_GE(stop->get_allocated_height(), 48);
}

TEST_F(InstanceContextMenuTest, LabelsFollowTheLanguage) {
  useSpanish(true);
  // The second argument makes it a Windows instance, whose running menu offers RDP and the Windows
  // password instead of SSH, VNC, SFTP and SSHFS.
  Gtk::Menu* menu = open(webInstance("RUNNING", true));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(labelsOf(*menu),
            withTools({"RDP", "Contraseña de Windows", "|", "Detener", "Suspender", "Reiniciar"}));
}

// STAGING is neither running, stopped nor suspended, so only the divider and tools remain.
TEST_F(InstanceContextMenuTest, AnInstanceInAnyOtherStateGetsOnlyTheTools) {
  Gtk::Menu* menu = open(webInstance("STAGING"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(labelsOf(*menu), toolLabels());
}

TEST_F(InstanceContextMenuTest, AChosenEntryIsHandledAndTheMenuGoesAway) {
  // The reply is queued before the menu opens so the start operation answers as soon as it is
  // reached.
  core().replyUnit(testing::op("startInstanceClientLib"));
  Gtk::Menu* menu = open(webInstance("STOPPED"));
  ASSERT_NE(menu, nullptr);
  auto* start = dynamic_cast<Gtk::MenuItem*>(ui::findByName(*menu, "instance-menu-start"));
  ASSERT_NE(start, nullptr);
  // force_deactivate set to true makes the menu close as it would after a real click.
  menu->activate_item(*start, true);
  EXPECT_EQ(snackbar(), "Starting instance…");
  ASSERT_TRUE(selected().has_value());
  EXPECT_EQ(selected()->uniqueKey(), "alpha-project:us-central1-a:web-1");
  // Choosing Start opens no workspace tab.
  EXPECT_TRUE(container().read(state::workspaceProvider).sessions.empty());
  // The snackbar appears before the operation is reached, so the call is waited for instead of
  // expected at once.
  ASSERT_TRUE(
      pumpUntil([&] { return core().callCount(testing::op("startInstanceClientLib")) == 1; }));
  settle();
  EXPECT_TRUE(menus().empty());
}

TEST_F(InstanceContextMenuTest, DismissingLeavesTheSelectionAndStartsNothing) {
  state::ProjectAwareInstance other = webInstance();
  other.instance.name = "db-1";
  // Another instance is selected first so a dismissal that changed the selection would show.
  container().notifier(state::multiProjectSelectedInstanceProvider).select(other);
  Gtk::Menu* menu = open(webInstance());
  ASSERT_NE(menu, nullptr);
  menu->cancel();
  settle();
  ASSERT_TRUE(selected().has_value());
  EXPECT_EQ(selected()->instance.name, "db-1");
  EXPECT_EQ(snackbar(), "");
  EXPECT_TRUE(menus().empty());
  // None of these operations may be reached by a dismissal.
  for (const char* name : {"launchSsh", "startConnection", "stopConnection"}) {
    EXPECT_EQ(core().callCount(testing::op(name)), 0) << name;
  }
}

TEST_F(InstanceContextMenuTest, AnAnchorThatGoesAwayTakesItsOpenMenuAlong) {
  // A separate anchor owned here so the test can destroy it while its menu is open.
  auto anchor = std::make_unique<Gtk::Button>("db-1");
  show(*anchor);
  showInstanceContextMenu(context(), *anchor, 10, 10, webInstance());
  settle();
  const std::vector<Gtk::Menu*> shown = menusOf(*anchor);
  ASSERT_EQ(shown.size(), 1u);
  GtkWidget* menu = GTK_WIDGET(shown.front()->gobj());
  // GObject sets the weak pointer to NULL when the menu is finalized, so a null menu afterwards
  // proves it was destroyed along with its anchor.
  g_object_add_weak_pointer(G_OBJECT(menu), reinterpret_cast<gpointer*>(&menu));

  anchor.reset();
  settle();
  EXPECT_EQ(menu, nullptr);
  // Nothing was chosen, so nothing became selected.
  EXPECT_FALSE(selected().has_value());
}

}  // namespace
}  // namespace torvane::app::features::instance_menu
