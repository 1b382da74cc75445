// Opens the diagnostics panel for web-1 over the fake native core.
#pragma once

#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/notebook.h>

#include <string>

#include "app/src/features/diagnostics_panel/diagnostics_panel.h"
#include "tests/ui/tools_support/tool_screen_test.h"

namespace torvane::app::features::diagnostics_panel {

inline SerialPortOutput serialOutput(std::string contents, std::int64_t offset = 0) {
  SerialPortOutput output;
  output.contents = std::move(contents);
  output.windowStart() = offset;
  output.fetchedAt = "2026-01-01T10:20:30.123456Z";
  return output;
}

enum DiagnosticsTab { kSerialTab = 0, kVmTab = 1, kAuditTab = 2 };

class DiagnosticsPanelTest : public ToolScreenTest {
 protected:
  DiagnosticsPanelTest() { show(page_); }

  void open(const std::string& zone = "zone-a") {
    async::spawn(showDiagnosticsPanel(context(), {"alpha-project", zone, "web-1"}));
    settle();
  }

  void showTab(DiagnosticsTab tab) {
    auto* tabs = dynamic_cast<Gtk::Notebook*>(byName("diagnostics-tabs"));
    ASSERT_NE(tabs, nullptr);
    tabs->set_current_page(tab);
    settle();
  }

  // Chooses the port as the user does from the port's menu.
  void choosePort(int port) {
    auto* button = dynamic_cast<Gtk::MenuButton*>(byName("serial-port"));
    ASSERT_NE(button, nullptr);
    Gtk::Menu* menu = button->get_popup();
    ASSERT_NE(menu, nullptr);
    // The menu is not popped up, so its items are looked for among its children.
    Gtk::MenuItem* item = nullptr;
    for (Gtk::Widget* child : menu->get_children()) {
      if (child->get_name() == "serial-port-" + std::to_string(port)) {
        item = dynamic_cast<Gtk::MenuItem*>(child);
      }
    }
    ASSERT_NE(item, nullptr);
    item->activate();
    settle();
  }

  Gtk::Box page_;
};

}  // namespace torvane::app::features::diagnostics_panel
