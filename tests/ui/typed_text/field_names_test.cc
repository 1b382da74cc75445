// Every field a user types into is named for screen readers: by its visible caption when it has
// one, otherwise by words of its own, and never only by its placeholder, which a screen reader
// falls back to and which is an example or a prompt rather than a name. Every dialog is a row; the
// test walks all of the open dialog's widgets, on every tab, shown or not.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/src/features/connection_dialogs/connection_dialogs.h"
#include "app/src/features/connection_dialogs/custom_tunnel_dialog.h"
#include "app/src/features/database_connection_panel/database_connection_panel.h"
#include "app/src/features/manual_instance/manual_instance_dialog.h"
#include "app/src/features/projects/project_management_dialog.h"
#include "app/src/features/settings/settings_dialog.h"
#include "app/src/features/sftp/browser/create_folder_dialog.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_manager_dialog.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"
#include "app/src/features/workspace/strip/rename_group_dialog.h"
#include "tests/fixtures/ui_support/field_names.h"
#include "tests/ui/typed_text/dialogs_fixture.h"

namespace torvane::app::features::connection_dialogs {
namespace {

struct DialogCase {
  const char* dialog;
  std::function<void(ScreenContext)> open;
  // What the dialog shows once open.
  const char* shown;
  // A field of the dialog, shown or not, that the walk must meet.
  const char* field;
  // The notebook of the dialog and its page that shows `shown`, if it has tabs.
  const char* tabs = nullptr;
  int page = 0;
};

void PrintTo(const DialogCase& value, std::ostream* out) {
  *out << value.dialog;
}

class FieldNamesTest : public DialogsTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(FieldNamesTest, EveryFieldIsNamedByItsCaptionOrItsOwnWordsNotByItsPlaceholder) {
  ASSERT_NO_FATAL_FAILURE(openDialog(GetParam().open, GetParam().tabs, GetParam().page));
  ASSERT_NO_FATAL_FAILURE(waitFor(GetParam().shown));
  EXPECT_EQ(ui::testing::misnamedFields(root()), std::vector<std::string>{});
  bool metTheField = false;
  for (Gtk::Widget* field : ui::testing::typedFields(root())) {
    metTheField = metTheField || field->get_name() == GetParam().field;
  }
  EXPECT_TRUE(metTheField) << "the walk reached " << GetParam().field;
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FieldNamesTest,
    ::testing::Values(
        DialogCase{"NewFolder", [](ScreenContext c) { async::spawn(sftp::askFolderName(c.root)); },
                   "sftp-folder-name", "sftp-folder-name"},
        DialogCase{
            "RenameGroup",
            [](ScreenContext c) { async::spawn(workspace::promptGroupName(c.root, "Databases")); },
            "rename-group-field", "rename-group-field"},
        DialogCase{"CustomTunnel",
                   [](ScreenContext c) { async::spawn(showCustomTunnelDialog(c.root)); },
                   "custom-port-field", "custom-port-field"},
        DialogCase{"Rdp",
                   [](ScreenContext c) {
                     async::spawn(showRdpDialog(c, kDialogsVm, state::InstanceRdpCredentials{}));
                   },
                   "rdp-username", "rdp-username"},
        DialogCase{"Vnc", [](ScreenContext c) { async::spawn(showVncDialog(c)); }, "vnc-password",
                   "vnc-password"},
        DialogCase{
            "ManualInstance",
            [](ScreenContext c) { async::spawn(manual_instance::showManualInstanceDialog(c)); },
            "manual-instance-project", "manual-instance-project"},
        DialogCase{"ProjectManagement",
                   [](ScreenContext c) { async::spawn(projects::showProjectManagementDialog(c)); },
                   "project-search", "project-search"},
        DialogCase{"Settings",
                   [](ScreenContext c) { async::spawn(settings::showSettingsDialog(c)); },
                   "settings-auto-refresh-switch", "settings-custom-seconds"},
        DialogCase{"SnapshotManager",
                   [](ScreenContext c) {
                     async::spawn(snapshot_manager_dialog::showSnapshotManager(c, kDialogsVm));
                   },
                   "snapshot-name", "snapshot-name", "snapshot-tabs", 1},
        DialogCase{"SshfsMount",
                   [](ScreenContext c) {
                     async::spawn(sshfs_mount_dialog::showSshfsMountDialog(c, kDialogsVm, 40022));
                   },
                   "sshfs-remote-path", "sshfs-remote-path"},
        DialogCase{"DatabasePanel",
                   [](ScreenContext c) {
                     async::spawn(
                         database_connection_panel::showDatabaseConnectionPanel(c, kDialogsVm));
                   },
                   "database-port", "database-profile-name"},
        DialogCase{"WindowsPassword",
                   [](ScreenContext c) {
                     async::spawn(
                         windows_credentials_dialog::showWindowsCredentialsDialog(c, kDialogsVm));
                   },
                   "windows-username", "windows-username"},
        DialogCase{"Diagnostics",
                   [](ScreenContext c) {
                     async::spawn(diagnostics_panel::showDiagnosticsPanel(c, kDialogsVm));
                   },
                   "serial-search", "serial-search"}),
    [](const auto& info) { return std::string(info.param.dialog); });

}  // namespace
}  // namespace torvane::app::features::connection_dialogs
