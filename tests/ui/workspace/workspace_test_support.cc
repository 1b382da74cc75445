/*
 * Helpers shared by the workspace screen tests: a fake running VM, canned native-core replies for
 * one SSHFS mount, and the WorkspacePanelTest fixture. The fixture builds and shows a
 * WorkspacePanel in its constructor and cancels any open menu in its destructor. It finds tabs by
 * widget name, drives context menus with a synthetic right-click, and waits for layout by running
 * the loop until every tab has a real width.
 */
#include "tests/ui/workspace/workspace_test_support.h"
#include <gtkmm/menuitem.h>

#include <gtkmm/label.h>
#include <gtkmm/separatormenuitem.h>

#include "app/src/bridge/api/sshfs_mount.h"
#include "platform/ui/widget_search.h"

namespace torvane::app::features::workspace {

state::ProjectAwareInstance vm(const std::string& name, const std::string& project) {
  GcpInstance instance;
  instance.name = name;
  instance.status = "RUNNING";
  instance.zone = "zone-a";
  // The instance gets an empty label list rather than none.
  instance.labels = wire::makeList<wire::StringPair>();
  return {project, instance};
}

void programMountOfWeb(torvane::testing::FakeNativeCore& core, const std::string& localPath,
                       const std::string& user) {
  SshfsStatus status;
  status.available = true;
  status.extraFlag = true;
  core.replyValue(testing::op("getSshfsStatus"), status);
  SshfsMount mount;
  mount.id = "1";
  mount.projectId = "proj-a";
  mount.zone = "zone-a";
  mount.instanceName = "web";
  mount.remotePath = "/var/log";
  mount.localPath = localPath;
  mount.username = user;
  mount.tunnelPort = 40022;
  // The status reply must come first, since it is queued before the mount list.
  core.replyValue(testing::op("refreshSshfsMountStatus"), wire::makeList<SshfsMount>({mount}));
}

WorkspacePanelTest::WorkspacePanelTest() {
  panel_ = std::make_unique<WorkspacePanel>(context());
  show(*panel_);
}

WorkspacePanelTest::~WorkspacePanelTest() {
  // Each visible menu is cancelled and the loop settled, so teardown starts with no popup still
  // open.
  for (Gtk::Menu* menu : menusOf(*panel_)) menu->cancel();
  settle();
}

// Returns instance names in session order, not session ids, despite the variable's name.
std::vector<std::string> WorkspacePanelTest::order() {
  std::vector<std::string> ids;
  for (const auto& s : value().sessions) ids.push_back(s.instance.instance.name);
  return ids;
}

std::vector<Gtk::Widget*> WorkspacePanelTest::labelledTabs() {
  // Tabs are found by the exact name "workspace-tab", in widget-tree order.
  return ui::findAll(*panel_, [](Gtk::Widget& w) { return w.get_name() == "workspace-tab"; });
}

std::vector<std::string> WorkspacePanelTest::tabTexts() {
  std::vector<std::string> texts;
  for (Gtk::Widget* tab : labelledTabs()) {
    // A tab without a "workspace-tab-text" child adds nothing, so the result can be shorter than
    // labelledTabs().
    if (Gtk::Widget* text = ui::findByName(*tab, "workspace-tab-text")) {
      texts.push_back(ui::textOf(*text));
    }
  }
  return texts;
}

std::vector<Gtk::Menu*> WorkspacePanelTest::menusOf(Gtk::Widget& anchor) {
  std::vector<Gtk::Menu*> menus;
  // Every widget under the anchor, the anchor included, is asked for menus attached to it; only
  // visible ones are kept.
  for (Gtk::Widget* widget : ui::findAll(anchor, [](Gtk::Widget&) { return true; })) {
    for (GList* link = gtk_menu_get_for_attach_widget(GTK_WIDGET(widget->gobj())); link;
         link = link->next) {
      Gtk::Menu* menu = Glib::wrap(GTK_MENU(link->data));
      if (menu->get_visible()) menus.push_back(menu);
    }
  }
  return menus;
}

Gtk::Menu* WorkspacePanelTest::rightClick(Gtk::Widget& target) {
  GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
  // The event holds its own reference to the window, which gdk_event_free releases.
  event->button.window = GDK_WINDOW(g_object_ref(target.get_window()->gobj()));
  event->button.button = GDK_BUTTON_SECONDARY;
  event->button.x = 5;
  event->button.y = 5;
  event->button.time = GDK_CURRENT_TIME;
  // The seat's pointer is set as the event's device, as a real click would carry one.
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(
                                  gdk_window_get_display(event->button.window))));
  gtk_widget_event(GTK_WIDGET(target.gobj()), event);
  gdk_event_free(event);
  settle();
  const auto menus = menusOf(*panel_);
  // Exactly one visible menu is required; none or several give nullptr.
  return menus.size() == 1 ? menus[0] : nullptr;
}

void WorkspacePanelTest::choose(Gtk::Menu& menu, const std::string& itemName) {
  auto* item = dynamic_cast<Gtk::MenuItem*>(ui::findByName(menu, itemName));
  ASSERT_NE(item, nullptr) << itemName;
  // The menu is cancelled after activation so it closes as it would after a real click.
  item->activate();
  menu.cancel();
  settle();
}

std::vector<std::string> WorkspacePanelTest::labelsOf(Gtk::Menu& menu) {
  std::vector<std::string> labels;
  for (Gtk::Widget* item : menu.get_children()) {
    // Separators become "|", and an entry with no label inside reads "?".
    if (dynamic_cast<Gtk::SeparatorMenuItem*>(item)) {
      labels.push_back("|");
      continue;
    }
    Gtk::Widget* label = ui::findFirst(
        *item, [](Gtk::Widget& w) { return dynamic_cast<Gtk::Label*>(&w) != nullptr; });
    labels.push_back(label ? ui::textOf(*label) : "?");
  }
  return labels;
}

void WorkspacePanelTest::layOut() {
  settle();
  // A width of 1 or less means the widget is not allocated yet. The pumpUntil result is ignored,
  // so a timeout lets the test go on regardless.
  pumpUntil([this] {
    for (Gtk::Widget* tab : labelledTabs()) {
      if (tab->get_allocated_width() <= 1) return false;
    }
    return panel_->get_allocated_width() > 1;
  });
  settle();
}

}  // namespace torvane::app::features::workspace
