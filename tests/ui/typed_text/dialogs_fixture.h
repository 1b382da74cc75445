// The ground of the tests that open every dialog taking typed text: an empty page, and the native
// core answering what the dialogs ask for as they open for web-1.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/notebook.h>

#include <functional>
#include <string>

#include "app/src/state/instances/instance_ref.h"
#include "tests/ui/diagnostics_panel/diagnostics_fixture.h"
#include "tests/ui/tools_support/tool_screen_test.h"

namespace torvane::app::features::connection_dialogs {

inline const state::InstanceRef kDialogsVm{"alpha-project", "us-central1-a", "web-1"};

class DialogsTest : public ToolScreenTest {
 protected:
  DialogsTest() {
    show(page_);
    core().replyValue(testing::op("getUsername"), std::string("ada_lovelace"));
    core().replyValue(testing::op("getGcloudAccountEmail"),
                      std::string("ada.lovelace@example.com"));
    core().replyValue(testing::op("getDefaultSshfsMountPoint"),
                      std::string("/home/ada/gcp-mounts/web-1"));
    SshfsStatus sshfs;
    sshfs.available = true;
    sshfs.extraFlag = true;
    sshfs.messages = wire::makeList<std::string>();
    core().replyValue(testing::op("getSshfsStatus"), sshfs);
    core().replyValue(testing::op("refreshSshfsMountStatus"), wire::makeList<SshfsMount>());
    core().replyValue(testing::op("listSnapshots"), wire::makeList<GcpSnapshot>());
    core().replyValue(testing::op("getBootDiskName"), std::string("web-1-boot"));
    core().replyValue(testing::op("getAllWindowsCredentials"), wire::makeList<WindowsCredential>());
    core().replyValue(testing::op("getAvailableClientsForDbType"), wire::makeList<DbClientType>());
    core().replyValue(testing::op("getSerialOutput"), diagnostics_panel::serialOutput("boot"));
  }
  // Opens a dialog as `open` does, and shows page `page` of its notebook `tabs` when given.
  void openDialog(const std::function<void(ScreenContext)>& open, const char* tabs, int page) {
    open(context());
    settle();
    if (tabs == nullptr) return;
    auto* notebook = dynamic_cast<Gtk::Notebook*>(byName(tabs));
    ASSERT_NE(notebook, nullptr) << tabs;
    notebook->set_current_page(page);
  }

  void TearDown() override {
    root().cancelAllDialogs();
    settle();
  }

  Gtk::Box page_;
};

}  // namespace torvane::app::features::connection_dialogs
