// What the user typed into a dialog is not lost to a stray click: a click outside the card closes
// a dialog only while none of its text fields holds typed text (texts the dialog filled in itself
// do not count), and Escape, the user's explicit act, still closes it. Every dialog that takes
// typed text is a row of the table.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/textview.h>

#include <functional>
#include <ostream>
#include <string>

#include "app/src/features/connection_dialogs/custom_tunnel_dialog.h"
#include "app/src/features/database_connection_panel/database_connection_panel.h"
#include "app/src/features/manual_instance/manual_instance_dialog.h"
#include "app/src/features/sftp/browser/create_folder_dialog.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_manager_dialog.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"
#include "app/src/features/workspace/strip/rename_group_dialog.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/typed_text/dialogs_fixture.h"

namespace torvane::app::features::connection_dialogs {
namespace {

struct TypingCase {
  const char* dialog;
  // Opens the dialog; the test then waits for `field`.
  std::function<void(ScreenContext)> open;
  // The text field (an entry or a text view) the user types into.
  const char* field;
  // The notebook of the dialog and its page that shows the field, if it has tabs.
  const char* tabs = nullptr;
  int page = 0;
};

void PrintTo(const TypingCase& value, std::ostream* out) {
  *out << value.dialog;
}

class TypedTextKeptTest : public DialogsTest, public ::testing::WithParamInterface<TypingCase> {
 protected:
  void openDialog() {
    ASSERT_NO_FATAL_FAILURE(
        DialogsTest::openDialog(GetParam().open, GetParam().tabs, GetParam().page));
    waitFor(GetParam().field);
    settle();
  }

  Gtk::Widget& field() { return *byName(GetParam().field); }
  std::string fieldText() {
    if (auto* view = dynamic_cast<Gtk::TextView*>(&field())) return view->get_buffer()->get_text();
    return dynamic_cast<Gtk::Entry&>(field()).get_text();
  }

  // Types as the keyboard does, after what the field holds, into the field with the focus.
  void typeIntoField(std::initializer_list<guint> keys) {
    field().grab_focus();
    settle();
    ui::testing::pressKey(field(), GDK_KEY_End);
    for (guint key : keys) ui::testing::pressKey(field(), key);
    settle();
  }

  void clickOutside() {
    ui::testing::clickOn(*byName("dialog-scrim"), 1, 1);
    settle();
  }
};

TEST_P(TypedTextKeptTest, AClickOutsideClosesTheDialogOnlyWhileNothingTypedWouldBeLost) {
  ASSERT_NO_FATAL_FAILURE(openDialog());
  ASSERT_EQ(root().openDialogCount(), 1u);
  clickOutside();
  EXPECT_EQ(root().openDialogCount(), 0u) << "what the dialog filled in itself is not typed";

  ASSERT_NO_FATAL_FAILURE(openDialog());
  const std::string before = fieldText();
  typeIntoField({GDK_KEY_4, GDK_KEY_2});
  ASSERT_EQ(fieldText(), before + "42") << "the keys reached the field";
  clickOutside();
  ASSERT_EQ(root().openDialogCount(), 1u) << "a stray click keeps the typed text";
  EXPECT_EQ(fieldText(), before + "42");

  ui::testing::pressKey(field(), GDK_KEY_Escape);
  settle();
  EXPECT_EQ(root().openDialogCount(), 0u) << "Escape closes it all the same";
}

TEST_P(TypedTextKeptTest, AFieldEmptiedAgainHoldsNothingToLose) {
  ASSERT_NO_FATAL_FAILURE(openDialog());
  typeIntoField({GDK_KEY_4});
  auto* view = dynamic_cast<Gtk::TextView*>(&field());
  if (view != nullptr) {
    view->get_buffer()->set_text("");
  } else {
    // All of it, as the user selects and deletes it.
    dynamic_cast<Gtk::Entry&>(field()).select_region(0, -1);
    ui::testing::pressKey(field(), GDK_KEY_BackSpace);
  }
  settle();
  ASSERT_EQ(fieldText(), "");
  clickOutside();
  EXPECT_EQ(root().openDialogCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, TypedTextKeptTest,
    ::testing::Values(
        TypingCase{"NewFolder", [](ScreenContext c) { async::spawn(sftp::askFolderName(c.root)); },
                   "sftp-folder-name"},
        TypingCase{
            "RenameGroup",
            [](ScreenContext c) { async::spawn(workspace::promptGroupName(c.root, "Databases")); },
            "rename-group-field"},
        TypingCase{"CustomTunnel",
                   [](ScreenContext c) { async::spawn(showCustomTunnelDialog(c.root)); },
                   "custom-port-field"},
        TypingCase{
            "ManualInstance",
            [](ScreenContext c) { async::spawn(manual_instance::showManualInstanceDialog(c)); },
            "manual-instance-project"},
        TypingCase{"SnapshotName",
                   [](ScreenContext c) {
                     async::spawn(snapshot_manager_dialog::showSnapshotManager(c, kDialogsVm));
                   },
                   "snapshot-name", "snapshot-tabs", 1},
        TypingCase{"SnapshotDescription",
                   [](ScreenContext c) {
                     async::spawn(snapshot_manager_dialog::showSnapshotManager(c, kDialogsVm));
                   },
                   "snapshot-description", "snapshot-tabs", 1},
        TypingCase{"SshfsMount",
                   [](ScreenContext c) {
                     async::spawn(sshfs_mount_dialog::showSshfsMountDialog(c, kDialogsVm, 40022));
                   },
                   "sshfs-remote-path"},
        TypingCase{"DatabaseProfile",
                   [](ScreenContext c) {
                     async::spawn(
                         database_connection_panel::showDatabaseConnectionPanel(c, kDialogsVm));
                   },
                   "database-profile-name"},
        TypingCase{"WindowsPassword",
                   [](ScreenContext c) {
                     async::spawn(
                         windows_credentials_dialog::showWindowsCredentialsDialog(c, kDialogsVm));
                   },
                   "windows-username"}),
    [](const auto& info) { return std::string(info.param.dialog); });

}  // namespace
}  // namespace torvane::app::features::connection_dialogs
