// What the workspace screen tests share: instances, and the panel shown in the test window.
#pragma once

#include <gtkmm/menu.h>

#include <string>
#include <vector>

#include "app/src/features/workspace/workspace_panel.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "tests/fixtures/screen_harness/screen_test.h"

namespace torvane::app::features::workspace {

// A running instance "name" in "zone-a" of `project`.
state::ProjectAwareInstance vm(const std::string& name, const std::string& project = "proj-a");

// SSHFS available, and the native core listing one live mount of web's /var/log (proj-a, zone-a)
// on `localPath`, made by `user` through the tunnel on port 40022.
void programMountOfWeb(torvane::testing::FakeNativeCore& core, const std::string& localPath,
                       const std::string& user);

class WorkspacePanelTest : public testing::ScreenTest {
 protected:
  WorkspacePanelTest();
  ~WorkspacePanelTest() override;

  state::WorkspaceNotifier& workspace() { return container().notifier(state::workspaceProvider); }
  state::WorkspaceState value() { return container().read(state::workspaceProvider); }
  std::vector<std::string> order();
  WorkspacePanel& panel() { return *panel_; }

  // The labelled tabs in the row, in order, and the one of a session.
  std::vector<Gtk::Widget*> labelledTabs();
  std::vector<std::string> tabTexts();
  // The visible menus attached to `anchor`.
  static std::vector<Gtk::Menu*> menusOf(Gtk::Widget& anchor);
  // Right-clicks the widget, as the pointer would, and returns the one menu that then shows in the
  // panel (nullptr when none or several do).
  Gtk::Menu* rightClick(Gtk::Widget& target);
  // Chooses the menu's entry of that name, as a click on it does.
  void choose(Gtk::Menu& menu, const std::string& itemName);
  // The labels of a menu's entries, "|" for a divider.
  static std::vector<std::string> labelsOf(Gtk::Menu& menu);
  // Runs the loop until the window is laid out with the strip's latest content.
  void layOut();

 private:
  std::unique_ptr<WorkspacePanel> panel_;
};

}  // namespace torvane::app::features::workspace
