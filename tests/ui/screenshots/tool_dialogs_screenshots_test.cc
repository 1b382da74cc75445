// Pictures of the SSHFS mount dialog (its Mount page, and its active mounts in both languages), the
// Windows password dialog, the database panel and the account dialog over the application window,
// in the light and the dark theme. The test checks that each picture was written and that the
// dialog shows its data; how they look is for people to judge.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/notebook.h>
#include <gtkmm/treeview.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/my_app.h"
#include "app/src/features/accounts/account_management_dialog.h"
#include "app/src/features/database_connection_panel/database_connection_panel.h"
#include "app/src/features/diagnostics_panel/diagnostics_panel.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_dialogs.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"
#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/database_profiles/db_connection_profile.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "app/src/state/windows_credentials/windows_credentials_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/screen_harness/screen_test.h"
#include "tests/ui/screenshots/tree_texts.h"
#include "tests/ui/screenshots/window_capture.h"

namespace torvane::app::features::accounts {
namespace {

namespace keys = plugins::preference_keys;

// This is the single zone of the VM, the mounts, the credentials and the restored disk.
constexpr const char* kZone = "europe-west1-b";

// Builds a mount record whose id is the instance name followed by the local path, so two mounts of
// one VM at different paths get different ids.
SshfsMount mountOf(const std::string& instance, const std::string& remote, const std::string& local,
                   const std::string& project = "alpha-project") {
  SshfsMount m;
  m.id = instance + local;
  m.projectId = project;
  m.zone = kZone;
  m.instanceName = instance;
  m.remotePath = remote;
  m.localPath = local;
  m.username = "ada_lovelace";
  m.tunnelPort = 40022;
  return m;
}

// Works like mountOf, but uses tunnel port 40007 and sets the stale and adopted flags.
SshfsMount leftMount() {
  SshfsMount m = mountOf("vm-mount", "/data", "/home/ada/gcp-mounts/vm-mount-data");
  m.tunnelPort = 40007;
  m.stale = true;
  m.adopted = true;
  return m;
}

// Both credentials share one password, project and zone; they differ only in the instance and the
// user name.
WindowsCredential credentialOf(const std::string& instance, const std::string& user) {
  WindowsCredential c;
  c.username = user;
  c.password = "hidden-in-the-picture";
  c.instanceName = instance;
  c.projectId = "alpha-project";
  c.zone = kZone;
  return c;
}

// `sshfsMounts`: the SSHFS dialog on its page of active mounts; `sshfsRefused`: after a mount
// that sshfs refused; `serialNoCommand`: the serial console of a VM whose port logging is off and
// whose name breaks the cloud's naming rule, so that no command to turn it on is offered;
// `restoreCommands` and `restoreNoCommand`: a disk restored from a snapshot, with the commands
// that swap it in, and in their place for a VM whose name breaks the rule.
enum class Tool {
  sshfs,
  sshfsMounts,
  sshfsRefused,
  windows,
  database,
  accounts,
  serialNoCommand,
  restoreCommands,
  restoreNoCommand
};

// An aggregate with defaults: four values give an English picture with no refused mount, a fifth
// sets the language, and a sixth gives the text expected after a refused Mount.
struct Picture {
  const char* file;
  const char* theme;
  Tool tool;
  // A text the dialog shows once its data is in.
  const char* shown;
  const char* locale = "en";
  // For a mount that sshfs refuses: what the dialog says once Mount was pressed.
  const char* refused = nullptr;
};

// gtest prints a parameter through this, so a failure names the picture file.
void PrintTo(const Picture& picture, std::ostream* out) {
  *out << picture.file;
}

class ToolDialogScreenshots : public testing::ScreenTest,
                              public ::testing::WithParamInterface<Picture> {
 protected:
  // Unlike the dashboard, only alpha-project is selected and only one VM is listed; the replies
  // the dialogs read are queued here, before MyApp is built.
  void SetUp() override {
    store_.put(keys::kThemeMode, std::string(GetParam().theme));
    store_.put(keys::kAppLocale, std::string(GetParam().locale));
    store_.put(keys::kSelectedProjectIds, std::vector<std::string>{"alpha-project"});
    // The profile's two times are set one day before the fake clock's start, so they don't depend
    // on the wall clock.
    const auto yesterday = async::FakeClock::defaultStart() - std::chrono::hours(24);
    // Stored profiles are a list of JSON strings, one per profile; this one is a Postgres profile
    // on port 5432 with DBeaver as its client.
    store_.put(
        keys::kDbConnectionProfiles,
        std::vector<std::string>{state::DbConnectionProfile{
            "1", "Production Postgres", DatabaseType::postgreSql, 5432, std::string("orders"),
            std::string("app"), DbClientType::dBeaver, yesterday, yesterday}
                                     .toJson()
                                     .dump()});
    core().replyValue(testing::op("checkGcloudInstalled"), true);
    core().replyValue(testing::op("checkGcloudAuth"), true);
    core().replyValue(testing::op("listGcloudAccounts"),
                      wire::makeList<GcloudAccount>({{"ada@example.com", "ACTIVE"}}));
    core().replyValue(testing::op("listProjects"),
                      wire::makeList<GcpProject>({{"alpha-project", std::string("Alpha")}}));
    GcpInstance vm;
    vm.name = "web-frontend";
    vm.status = "RUNNING";
    vm.zone = kZone;
    vm.machineType = "e2-medium";
    vm.labels = wire::makeList<wire::StringPair>({});
    core().replyValue(testing::op("listInstances"), wire::makeList<GcpInstance>({vm}));
    core().replyValue(testing::op("getGcloudAccountEmail"),
                      std::string("ada.lovelace@example.com"));
    core().replyValue(testing::op("getUsername"), std::string("ada_lovelace"));

    // sshfs is reported as available, with extraFlag set and an empty message list.
    SshfsStatus sshfs;
    sshfs.available = true;
    sshfs.extraFlag = true;
    sshfs.messages = wire::makeList<std::string>();
    core().replyValue(testing::op("getSshfsStatus"), sshfs);
    // Four mounts in all; only the first is on web-frontend in alpha-project, the VM the dialog
    // opens for.
    core().replyValue(
        testing::op("refreshSshfsMountStatus"),
        wire::makeList<SshfsMount>(
            {mountOf("web-frontend", "/var/log", "/home/ada/gcp-mounts/web-frontend-log"),
             mountOf("db-primary", "/srv/backups", "/home/ada/gcp-mounts/db-backups"),
             // A namesake in another project, and a dead mount an earlier run left.
             mountOf("web-frontend", "/srv/www", "/home/ada/gcp-mounts/beta-web-frontend-www",
                     "beta-project"),
             leftMount()}));
    // This default mount point is the text that the sshfs and refused pictures wait for before
    // capturing.
    core().replyValue(testing::op("getDefaultSshfsMountPoint"),
                      std::string("/home/ada/gcp-mounts/web-frontend-home"));
    // Two credentials are listed, and only the first belongs to the VM the Windows dialog opens
    // for.
    core().replyValue(
        testing::op("getAllWindowsCredentials"),
        wire::makeList<WindowsCredential>(
            {credentialOf("web-frontend", "winadmin"), credentialOf("win-reports", "reporting")}));
    core().replyValue(
        testing::op("getAvailableClientsForDbType"),
        wire::makeList<DbClientType>({DbClientType::dBeaver, DbClientType::mySqlWorkbench}));
  }

  // Dialogs that are still open are cancelled before the root leaves the window and MyApp is
  // destroyed.
  void TearDown() override {
    root().cancelAllDialogs();
    toplevel_.remove();
    app_.reset();
    settle();
  }

  void showApplication() {
    app_ = std::make_unique<MyApp>(container(), window_);
    toplevel_.set_default_size(1280, 800);
    toplevel_.add(app_->root());
    toplevel_.show_all();
  }

  // Opens the picture's tool over the application window; all three sshfs cases open the same
  // dialog for web-frontend with tunnel port 40022, and the two restore cases differ only in the
  // VM name.
  void openTool() {
    const ScreenContext onTop{app_->root(), container()};
    switch (GetParam().tool) {
      case Tool::sshfs:
      case Tool::sshfsMounts:
      case Tool::sshfsRefused:
        async::spawn(sshfs_mount_dialog::showSshfsMountDialog(
            onTop, {"alpha-project", kZone, "web-frontend"}, 40022));
        // The active mounts sit on the notebook's second page (index 1), and settle runs first so
        // the notebook can exist; if it isn't found, the page stays unchanged and the later wait
        // for the shown text fails.
        if (GetParam().tool == Tool::sshfsMounts) {
          settle();
          auto* tabs = dynamic_cast<Gtk::Notebook*>(ui::findByName(app_->root(), "sshfs-tabs"));
          if (tabs != nullptr) tabs->set_current_page(1);
        }
        break;
      case Tool::windows:
        async::spawn(windows_credentials_dialog::showWindowsCredentialsDialog(
            onTop, {"alpha-project", kZone, "web-frontend"}));
        break;
      case Tool::database:
        async::spawn(database_connection_panel::showDatabaseConnectionPanel(
            onTop, {"alpha-project", kZone, "web-frontend"}));
        break;
      case Tool::accounts:
        // The active account beside one to switch to, so both kinds of row show.
        core().clearReplies(testing::op("listGcloudAccounts"));
        core().replyValue(testing::op("listGcloudAccounts"),
                          wire::makeList<GcloudAccount>(
                              {{"ada@example.com", "ACTIVE"}, {"ada.lovelace@example.org", ""}}));
        // The refresh is spawned just before the dialog opens; the picture then waits for the
        // second account's address.
        async::spawn(container().notifier(state::accountProvider).refresh(), "picture accounts");
        showAccountManagementDialog(onTop);
        break;
      case Tool::serialNoCommand:
        // getSerialOutput fails with this native error, and the picture waits for the panel's
        // disabled notice.
        core().replyNativeError(testing::op("getSerialOutput"), "SERIAL_PORT_DISABLED");
        async::spawn(diagnostics_panel::showDiagnosticsPanel(
            onTop, {"alpha-project", kZone, "web_frontend\u202Egpj.exe"}));
        break;
      case Tool::restoreCommands:
      case Tool::restoreNoCommand:
        // This is called directly, not spawned; the restored disk's name is the one the
        // restoreNoCommand picture expects, as in "Disk \"web-frontend-data-restored\" created in
        // europe-west1-b."
        snapshot_manager_dialog::showRestoreCommands(
            app_->root(), {"alpha-project",
                           GetParam().tool == Tool::restoreCommands ? "web-frontend"
                                                                    : "web_frontend\u202Egpj.exe",
                           kZone, "web-frontend-data", "web-frontend-data-restored",
                           snapshot_manager_dialog::SnapshottedDisk::data});
        break;
    }
  }

  // True when some widget under the app's root shows `text`.
  bool shows(const std::string& text) { return ui::findByText(app_->root(), text) != nullptr; }

  // Declared above window_, so it is built before window_ takes its raw pointer and destroyed
  // after it.
  std::unique_ptr<TorvaneMessenger, decltype(&g_object_unref)> messenger_{torvane_messenger_new(),
                                                                          &g_object_unref};
  services::WindowControl window_{messenger_.get()};
  Gtk::Window toplevel_;
  std::unique_ptr<MyApp> app_;
};

TEST_P(ToolDialogScreenshots, TheDialogShowsItsDataAndIsWrittenAsPicture) {
  showApplication();
  // Waits for the single VM in the tree, so the instance list is loaded before any dialog opens.
  ASSERT_TRUE(pumpUntil([&] {
    auto* tree = dynamic_cast<Gtk::TreeView*>(ui::findByName(app_->root(), "instance-tree-view"));
    return tree != nullptr && treeShows(*tree, "web-frontend");
  })) << "the tree never showed the VM";
  // The holders read their lists before the dialog opens, as when it was opened before.
  container().read(state::sshfsMountProvider);
  container().read(state::windowsCredentialsProvider);
  settle();
  openTool();
  ASSERT_TRUE(pumpUntil([&] { return shows(GetParam().shown); }))
      << "the dialog never showed " << GetParam().shown;
  // Only the refused pictures press Mount; its port and a failed MountResult are queued after the
  // dialog has shown its default mount point.
  if (GetParam().refused != nullptr) {
    core().replyValue(testing::op("startConnection"), uint16_t{40022});
    // The raw error ends in ": read: Connection reset by peer", but the picture waits for the
    // dialog's own sentence, such as "sshfs could not mount /home." or "sshfs no pudo montar
    // /home.".
    core().replyValue(testing::op("sshfsMount"),
                      MountResult{false, std::nullopt,
                                  "sshfs could not mount /home: read: Connection reset by peer",
                                  "/home/ada/gcp-mounts/web-frontend-home"});
    // The button is found by its widget name; if it is missing, the assertion ends the test before
    // any click.
    auto* mount = dynamic_cast<Gtk::Button*>(ui::findByName(app_->root(), "sshfs-mount"));
    ASSERT_NE(mount, nullptr);
    mount->clicked();
    ASSERT_TRUE(pumpUntil([&] { return shows(GetParam().refused); }))
        << "the dialog never said " << GetParam().refused;
  }
  bool drawn = false;
  // The handler is connected after the default handler and only sets the flag; returning false
  // lets later handlers run.
  sigc::connection frames = toplevel_.signal_draw().connect(
      [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
      },
      true);
  toplevel_.queue_draw();
  ASSERT_TRUE(pumpUntil([&] { return drawn; })) << "the window was never drawn";
  // The handler refers to the local `drawn`, so it is disconnected before the test body ends.
  frames.disconnect();
  settle();

  const std::filesystem::path file =
      std::filesystem::path(TORVANE_SCREENSHOT_DIR) / GetParam().file;
  // An old picture is removed first, so a failed capture leaves no earlier file in the directory.
  std::filesystem::remove(file);
  EXPECT_TRUE(writeWindowPng(toplevel_, file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolDialogScreenshots,
    ::testing::Values(
        Picture{"sshfs-mount-dialog-light.png", "light", Tool::sshfs,
                "/home/ada/gcp-mounts/web-frontend-home"},
        Picture{"sshfs-mount-dialog-dark.png", "dark", Tool::sshfs,
                "/home/ada/gcp-mounts/web-frontend-home"},
        Picture{"sshfs-active-mounts-light-en.png", "light", Tool::sshfsMounts,
                "Other instance (web-frontend)"},
        Picture{"sshfs-active-mounts-dark-en.png", "dark", Tool::sshfsMounts,
                "Other instance (web-frontend)"},
        Picture{"sshfs-active-mounts-light-es.png", "light", Tool::sshfsMounts,
                "Otra instancia (web-frontend)", "es"},
        Picture{"sshfs-active-mounts-dark-es.png", "dark", Tool::sshfsMounts,
                "Otra instancia (web-frontend)", "es"},
        Picture{"sshfs-refused-mount-light-en.png", "light", Tool::sshfsRefused,
                "/home/ada/gcp-mounts/web-frontend-home", "en", "sshfs could not mount /home."},
        Picture{"sshfs-refused-mount-dark-es.png", "dark", Tool::sshfsRefused,
                "/home/ada/gcp-mounts/web-frontend-home", "es", "sshfs no pudo montar /home."},
        Picture{"windows-password-dialog-light.png", "light", Tool::windows,
                "Generated Credential"},
        Picture{"windows-password-dialog-dark.png", "dark", Tool::windows, "Generated Credential"},
        Picture{"database-panel-light.png", "light", Tool::database, "MySQL Workbench"},
        Picture{"database-panel-dark.png", "dark", Tool::database, "MySQL Workbench"},
        Picture{"account-dialog-light-en.png", "light", Tool::accounts, "ada.lovelace@example.org"},
        Picture{"account-dialog-dark-en.png", "dark", Tool::accounts, "ada.lovelace@example.org"},
        Picture{"account-dialog-light-es.png", "light", Tool::accounts, "ada.lovelace@example.org",
                "es"},
        Picture{"account-dialog-dark-es.png", "dark", Tool::accounts, "ada.lovelace@example.org",
                "es"},
        Picture{"serial-no-enable-command-light-en.png", "light", Tool::serialNoCommand,
                "Serial Port Logging Disabled"},
        Picture{"restore-commands-light-en.png", "light", Tool::restoreCommands,
                "To restore the VM, run these commands:"},
        Picture{"restore-no-commands-dark-en.png", "dark", Tool::restoreNoCommand,
                "Disk \"web-frontend-data-restored\" created in europe-west1-b."},
        Picture{"serial-no-enable-command-dark-es.png", "dark", Tool::serialNoCommand,
                "Registro de puerto serie deshabilitado", "es"}),
    [](const ::testing::TestParamInfo<Picture>& info) {
      // Each name is the file name cut at its first dot, with hyphens turned into underscores:
      // "sshfs-mount-dialog-light.png" becomes sshfs_mount_dialog_light, since gtest names allow
      // neither.
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace torvane::app::features::accounts
