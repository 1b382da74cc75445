// SFTP tabs end to end: the real native core opens the tunnel with the real gcloud CLI through the
// local cloud's IAP relay to the test OpenSSH server; a folder tree goes up through the native file
// dialog and comes back by a drag with the real pointer, byte for byte; a transfer is cancelled
// half way and retried; and a text and a picture are previewed.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/textview.h>
#include <gtkmm/treeview.h>
#include <gtkmm/window.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/src/bridge/api/bridge_generated.h"
#include "app/src/features/sftp/transfers/local_entries.h"
#include "app/src/features/workspace/bodies/sftp_tab.h"
#include "app/src/features/workspace/workspace_panel.h"
#include "app/src/plugins/channel_client.h"
#include "app/src/plugins/file_dialog/file_dialog_channel.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/async/fake_clock.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/fixtures/hostile_sftp/hostile_sftp_server.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/test_env.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/sftp/pointer_drag.h"
#include "torvane/schema/host_key_change.h"

namespace torvane::e2e {
namespace {

namespace fs = std::filesystem;
using app::features::sftp::TransferStatus;
using torvane::testing::pumpUntil;

constexpr char kProject[] = "alpha-project";
constexpr char kZone[] = "europe-west1-b";
constexpr char kVm[] = "web-frontend";
constexpr char kRebuiltVm[] = "rebuilt-vm";
constexpr char kOtherProject[] = "beta-project";
// In both projects, each in front of a server of its own.
constexpr char kTwinVm[] = "twin-vm";
// In front of a server whose listings hold names that no file of a folder can have.
constexpr char kOddNamesVm[] = "odd-names-vm";

std::string randomBytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

// The regular files below `root`, relative to it.
std::vector<std::string> filesBelow(const fs::path& root) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && !entry.is_symlink()) {
      files.push_back(fs::relative(entry.path(), root).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every name in `folder`, hidden ones too, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class SftpTabEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    environment_ = new fixtures::IsolatedEnvironment();
    sshd_ = new fixtures::SshdServer();
    sshd_->installUserKeyAsGoogleComputeEngine(environment_->home());
    alphaTwin_ = new fixtures::SshdServer(fixtures::SshdServer::kRecordingSftp);
    betaTwin_ = new fixtures::SshdServer(fixtures::SshdServer::kRecordingSftp);
    nlohmann::json world =
        fixtures::LocalCloud::withPort(fixtures::LocalCloud::defaultWorld(), kVm, 22,
                                       "127.0.0.1:" + std::to_string(sshd_->port()));
    // A VM that gets re-created behind a server of another host key.
    world["instances"].push_back(
        {{"project", kProject},
         {"zone", kZone},
         {"name", kRebuiltVm},
         {"status", "RUNNING"},
         {"machine_type", "e2-small"},
         {"ports", {{"22", "127.0.0.1:" + std::to_string(sshd_->port())}}}});
    for (const auto& [project, server] :
         {std::pair{kProject, alphaTwin_}, std::pair{kOtherProject, betaTwin_}}) {
      std::ofstream(server->directory() / "authorized_keys", std::ios::app)
          << fixtures::readFile(sshd_->userPublicKey());
      world["instances"].push_back(
          {{"project", project},
           {"zone", kZone},
           {"name", kTwinVm},
           {"status", "RUNNING"},
           {"machine_type", "e2-small"},
           {"ports", {{"22", "127.0.0.1:" + std::to_string(server->port())}}}});
    }
    oddNames_ = new fixtures::HostileSftpServer();
    std::ofstream(oddNames_->sshd().directory() / "authorized_keys", std::ios::app)
        << fixtures::readFile(sshd_->userPublicKey());
    world["instances"].push_back(
        {{"project", kProject},
         {"zone", kZone},
         {"name", kOddNamesVm},
         {"status", "RUNNING"},
         {"machine_type", "e2-small"},
         {"ports", {{"22", "127.0.0.1:" + std::to_string(oddNames_->sshd().port())}}}});
    // The user the VM is logged in to as is the server's.
    world = fixtures::LocalCloud::withActiveAccountUser(world, sshd_->userName());
    cloud_ = new fixtures::LocalCloud(*environment_, world);
    environment_->setVariable("TORVANE_NATIVE_DIR", TORVANE_NATIVE_LIB_DIR);
    ASSERT_NO_THROW(torvane::testing::awaitFuture(app::bridge::NativeCore::init()).value());
    messenger_ = torvane_messenger_new();
    app::plugins::serveFileDialog(messenger_, [] { return nullptr; });
    app::plugins::setDefaultMessenger(messenger_);
  }

  static void TearDownTestSuite() {
    delete cloud_;
    delete oddNames_;
    delete betaTwin_;
    delete alphaTwin_;
    delete sshd_;
    delete environment_;
  }

  void SetUp() override {
    services_ = std::make_unique<app::testing::TestAppServices>(store_, async::realClock());
    container_ = std::make_unique<state::ProviderContainer>(async::realClock());
    window_.set_default_size(1280, 760);
    window_.add(root_);
    window_.show_all();
    work_ = sshd_->directory() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(work_);
  }

  void TearDown() override {
    for (const auto& session : container_->read(app::state::workspaceProvider).sessions) {
      container_->notifier(app::state::workspaceProvider).close(session.id);
    }
    pumpUntil([&] { return container_->read(app::state::activeConnectionsProvider).empty(); });
    panel_.reset();
    window_.remove();
    for (int i = 0; i < 20; ++i) torvane::testing::pumpPending();
    container_.reset();
    services_.reset();
    cloud_->changeSettings({{"latency_ms", 0}, {"frame_size", 16384}});
  }

  app::features::workspace::SftpTab& openTabOf(const std::string& name,
                                               const std::string& project = kProject) {
    if (!panel_) {
      panel_ = std::make_unique<app::features::workspace::WorkspacePanel>(
          app::features::ScreenContext{root_, *container_});
      root_.setContent(*panel_);
      panel_->show_all();
    }
    GcpInstance instance;
    instance.name = name;
    instance.zone = kZone;
    instance.status = "RUNNING";
    instance.labels = wire::makeList<wire::StringPair>();
    const std::string id =
        container_->notifier(app::state::workspaceProvider).openSftp({project, instance});
    return dynamic_cast<app::features::workspace::SftpTab&>(*panel_->bodyOf(id));
  }

  // Starts uploading `content` as big.bin into the test's folder over a relay as slow as a far
  // one, so that there is time to stop it; true once some of it has gone.
  bool slowUploadUnderWay(app::features::sftp::SftpDualView& view, const std::string& content) {
    fixtures::writeFile(local_ / "big.bin", content);
    cloud_->changeSettings({{"latency_ms", 20}, {"frame_size", 4096}});
    const std::string big = (local_ / "big.bin").string();
    view.uploadDrop(
        [big, size = content.size()] {
          return app::features::sftp::expandLocalEntry(
              {"big.bin", big, false, static_cast<int64_t>(size)});
        },
        work_.string());
    return pumpUntil([&] {
      const auto all = items(view);
      return all.size() == 1 && all[0].status == app::features::sftp::TransferStatus::active &&
             all[0].transferred > 0;
    });
  }

  // Once the first listing has ended.
  bool listed(app::features::workspace::SftpTab& tab) {
    const std::string home = "/home/" + sshd_->userName();
    return pumpUntil([&] {
      if (!tab.view()) return false;
      const auto state = tab.view()->browser().notifier().state();
      return !state.isLoading && (state.error.has_value() || state.currentPath == home);
    });
  }

  // The SFTP tab of the VM, open on the test's remote folder.
  app::features::sftp::SftpDualView& openTab() {
    app::features::workspace::SftpTab& tab = openTabOf(kVm);
    // The tab comes up after three or four CLI runs one after another, each of which may take
    // 20 s on a loaded machine: the wait is bounded as the desktop driver's steps are.
    EXPECT_TRUE(pumpUntil([&] { return tab.view() != nullptr; }, std::chrono::seconds(180)))
        << ui::textOf(*ui::findByName(tab, "sftp-tab-error"));
    app::features::sftp::SftpDualView& view = *tab.view();
    show(view, work_);
    return view;
  }

  // Once the first listing (of the user's home folder, which the test server does not have) has
  // ended, so that it cannot overtake this one.
  void show(app::features::sftp::SftpDualView& view, const fs::path& remoteFolder) {
    const std::string home = "/home/" + sshd_->userName();
    EXPECT_TRUE(pumpUntil([&] {
      const auto state = view.browser().notifier().state();
      return state.error.has_value() || state.currentPath == home;
    }));
    torvane::testing::awaitFuture(view.browser().notifier().navigateTo(remoteFolder.string()))
        .value();
    EXPECT_EQ(view.browser().notifier().state().currentPath, remoteFolder.string())
        << view.browser().notifier().state().error.value_or("");
  }

  // The SFTP tab of the VM in front of the hostile server, gone to `folder` as the user goes; none
  // when it did not come up there.
  app::features::sftp::SftpDualView* oddNamesTabOn(const fs::path& folder) {
    app::features::workspace::SftpTab& tab = openTabOf(kOddNamesVm);
    if (!pumpUntil([&] { return tab.view() != nullptr; }, std::chrono::seconds(180))) {
      ADD_FAILURE() << ui::textOf(*ui::findByName(tab, "sftp-tab-error"));
      return nullptr;
    }
    if (!listed(tab)) return nullptr;
    typeFolder(*tab.view(), folder);
    return tab.view();
  }

  // Goes to `folder` as the user does: Ctrl+L in the browser, the path typed, Enter.
  static void typeFolder(app::features::sftp::SftpDualView& view, const fs::path& folder) {
    ui::findByName(view, "sftp-refresh")->grab_focus();
    ui::testing::pressKey(view, GDK_KEY_l, GDK_CONTROL_MASK);
    auto* entry = dynamic_cast<Gtk::Entry*>(ui::findByName(view, "sftp-path-entry"));
    ASSERT_NE(entry, nullptr);
    entry->set_text(folder.string());
    ui::testing::pressKey(view, GDK_KEY_Return);
    ASSERT_TRUE(pumpUntil([&] {
      const auto state = view.browser().notifier().state();
      return !state.isLoading && state.currentPath == folder.string();
    })) << view.browser().notifier().state().error.value_or("");
  }

  // The names the remote pane shows, in its order.
  static std::vector<std::string> shownNames(app::features::sftp::SftpDualView& view) {
    std::vector<std::string> names;
    app::features::sftp::RemoteFileList& list = view.browser().list();
    for (std::size_t index : list.shownRows()) names.push_back(list.entry(index).name);
    return names;
  }

  // Uploads `file` with the pane's upload button and the native file dialog; true once the pane
  // lists it.
  static bool uploadWithTheButton(app::features::sftp::SftpDualView& view, const fs::path& file) {
    dynamic_cast<Gtk::Button&>(*ui::findByName(view, "sftp-upload-file")).clicked();
    if (!chooseFile(file)) return false;
    return pumpUntil([&] {
      const auto state = view.browser().notifier().state();
      if (state.operationInProgress || state.isLoading) return false;
      const std::vector<std::string> names = shownNames(view);
      return std::find(names.begin(), names.end(), file.filename().string()) != names.end();
    });
  }

  static std::vector<app::features::sftp::TransferItem> items(
      app::features::sftp::SftpDualView& view) {
    return view.queue().state().items;
  }
  static bool allDone(app::features::sftp::SftpDualView& view, std::size_t count) {
    const auto all = items(view);
    return all.size() == count && std::all_of(all.begin(), all.end(), [](const auto& item) {
             return item.status == app::features::sftp::TransferStatus::done;
           });
  }

  // Answers the native file dialog that is open with `file`.
  static bool chooseFile(const fs::path& file) {
    GtkFileChooser* dialog = openFileChooser();
    if (dialog == nullptr) return false;
    gtk_file_chooser_select_filename(dialog, file.c_str());
    if (!pumpUntil([&] {
          g_autofree gchar* chosen = gtk_file_chooser_get_filename(dialog);
          return chosen != nullptr && file == chosen;
        })) {
      return false;
    }
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return true;
  }

  // The native file dialog, once one is shown; none when none comes.
  static GtkFileChooser* openFileChooser() {
    GtkFileChooser* dialog = nullptr;
    pumpUntil([&] {
      GList* windows = gtk_window_list_toplevels();
      for (GList* item = windows; item != nullptr; item = item->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) &&
            gtk_widget_get_visible(GTK_WIDGET(item->data))) {
          dialog = GTK_FILE_CHOOSER(item->data);
        }
      }
      g_list_free(windows);
      return dialog != nullptr;
    });
    return dialog;
  }

  // Answers the native folder dialog that is open with `folder`.
  static bool chooseFolder(const fs::path& folder) {
    GtkFileChooser* dialog = openFileChooser();
    if (dialog == nullptr) return false;
    gtk_file_chooser_set_current_folder(dialog, folder.c_str());
    if (!pumpUntil([&] {
          g_autofree gchar* chosen = gtk_file_chooser_get_filename(dialog);
          return chosen != nullptr && folder == chosen;
        })) {
      return false;
    }
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return true;
  }

  // Drags the remote pane's row `name` with the real pointer onto the local pane, open on a new
  // folder `local`; true once the local pane takes the drop.
  static bool dragFolderDown(app::features::sftp::SftpDualView& view, const std::string& name,
                             const fs::path& local) {
    fs::create_directory(local);
    view.localPane()->enter({local.filename().string(), local.string(), true, 0});
    Gtk::TreeView* remoteTree = app::features::sftp::treeIn(view.browser().list());
    Gtk::TreeView* localTree = app::features::sftp::treeIn(*view.localPane());
    if (!pumpUntil([&] {
          return view.localPane()->currentFolder() == local.string() &&
                 localTree->get_allocated_height() > 200 &&
                 remoteTree->get_allocated_height() > 200;
        })) {
      return false;
    }
    const auto from = app::features::sftp::rowOnScreen(
        *remoteTree, static_cast<int>(shownRowOf(view.browser().list(), name)));
    const auto to = app::features::sftp::pointOnScreen(
        *localTree, localTree->get_allocated_width() / 2, localTree->get_allocated_height() - 20);
    return app::features::sftp::dragWithPointer(from, to, [&] {
      return view.localPane()->rows().get_style_context()->has_class("sftp-drop-target");
    });
  }

  static std::size_t shownRowOf(app::features::sftp::RemoteFileList& list,
                                const std::string& name) {
    const std::vector<std::size_t> shown = list.shownRows();
    for (std::size_t position = 0; position < shown.size(); ++position) {
      if (list.entry(shown[position]).name == name) return position;
    }
    ADD_FAILURE() << "no row " << name;
    return 0;
  }

  static fixtures::IsolatedEnvironment* environment_;
  static fixtures::SshdServer* sshd_;
  static fixtures::SshdServer* alphaTwin_;
  static fixtures::SshdServer* betaTwin_;
  static fixtures::HostileSftpServer* oddNames_;
  static fixtures::LocalCloud* cloud_;
  static TorvaneMessenger* messenger_;
  // Gone, or a zombie: a killed process's signal has done its work.
  static bool hasEnded(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t name = line.rfind(')');
    return name == std::string::npos || line.compare(name + 2, 1, "Z") == 0;
  }

  // The pid of the newest tunnel CLI run to `vm`'s port 22 (the wrapper execs the CLI).
  static int tunnelPidOf(const std::string& vm) {
    int pid = -1;
    for (const auto& run : cloud_->cliInvocations()) {
      const auto argv = run["argv"].get<std::vector<std::string>>();
      const auto has = [&](const std::string& word) {
        return std::find(argv.begin(), argv.end(), word) != argv.end();
      };
      if (has("start-iap-tunnel") && has(vm) && has("22")) pid = run["pid"].get<int>();
    }
    return pid;
  }

  app::testing::FakePreferenceStore store_;
  std::unique_ptr<app::testing::TestAppServices> services_;
  // For a test whose tunnels' health ticks it runs itself; it outlives the container.
  async::FakeClock ticks_;
  std::unique_ptr<state::ProviderContainer> container_;
  Gtk::Window window_;
  ui::RootLayer root_;
  std::unique_ptr<app::features::workspace::WorkspacePanel> panel_;
  fs::path work_;
  fixtures::TempDir local_{"torvane-e2e-local"};
};

fixtures::IsolatedEnvironment* SftpTabEndToEnd::environment_ = nullptr;
fixtures::SshdServer* SftpTabEndToEnd::sshd_ = nullptr;
fixtures::SshdServer* SftpTabEndToEnd::alphaTwin_ = nullptr;
fixtures::SshdServer* SftpTabEndToEnd::betaTwin_ = nullptr;
fixtures::HostileSftpServer* SftpTabEndToEnd::oddNames_ = nullptr;
fixtures::LocalCloud* SftpTabEndToEnd::cloud_ = nullptr;
TorvaneMessenger* SftpTabEndToEnd::messenger_ = nullptr;

TEST_F(SftpTabEndToEnd, AFolderTreeGoesUpAndComesBackByDragByteForByte) {
  const fs::path tree = local_ / "tree";
  fs::create_directories(tree / "empty-top");
  fs::create_directories(tree / "sub/empty-inner");
  fixtures::writeFile(tree / "name with spaces.txt", "spaced out\n");
  fixtures::writeFile(tree / "ñandú ü — ✓.bin", randomBytes(300'000, 1));
  fixtures::writeFile(tree / "sub/deep.bin", randomBytes(1'500'000, 2));
  fs::create_symlink(tree / "name with spaces.txt", tree / "link.txt");
  app::features::sftp::SftpDualView& view = openTab();

  // Up through the native folder dialog.
  dynamic_cast<Gtk::Button&>(*ui::findByName(view, "sftp-upload-folder")).clicked();
  ASSERT_TRUE(chooseFolder(tree));
  ASSERT_TRUE(pumpUntil([&] {
    const auto state = view.browser().notifier().state();
    return !state.operationInProgress && state.files->size() == 1;
  })) << view.browser().notifier().state().error.value_or("");
  EXPECT_FALSE(view.browser().notifier().state().error);
  EXPECT_TRUE(fs::is_directory(work_ / "tree/empty-top"));
  EXPECT_TRUE(fs::is_directory(work_ / "tree/sub/empty-inner"));
  EXPECT_FALSE(fs::exists(work_ / "tree/link.txt")) << "a folder upload sends no links";
  const std::vector<std::string> sent = filesBelow(tree);
  EXPECT_EQ(filesBelow(work_ / "tree"), sent);
  for (const std::string& file : sent) {
    EXPECT_TRUE(fixtures::readFile(work_ / "tree" / file) == fixtures::readFile(tree / file))
        << file;
  }

  // Back down by dragging the remote folder onto the local pane.
  const fs::path back = local_ / "back";
  fs::create_directory(back);
  view.localPane()->enter({"back", back.string(), true, 0});
  Gtk::TreeView* remoteTree = app::features::sftp::treeIn(view.browser().list());
  Gtk::TreeView* localTree = app::features::sftp::treeIn(*view.localPane());
  ASSERT_TRUE(pumpUntil([&] {
    return view.localPane()->currentFolder() == back.string() &&
           view.localPane()->rows().shownCount() == 1 && localTree->get_allocated_height() > 200 &&
           remoteTree->get_allocated_height() > 200;
  }));
  const auto from = app::features::sftp::rowOnScreen(
      *remoteTree, static_cast<int>(shownRowOf(view.browser().list(), "tree")));
  const auto to = app::features::sftp::pointOnScreen(
      *localTree, localTree->get_allocated_width() / 2, localTree->get_allocated_height() - 20);
  ASSERT_TRUE(app::features::sftp::dragWithPointer(from, to, [&] {
    return view.localPane()->rows().get_style_context()->has_class("sftp-drop-target");
  })) << "the local pane takes the drop";
  ASSERT_TRUE(pumpUntil([&] { return allDone(view, sent.size()); }));
  EXPECT_EQ(filesBelow(back / "tree"), sent);
  for (const std::string& file : sent) {
    EXPECT_TRUE(fixtures::readFile(back / "tree" / file) == fixtures::readFile(tree / file))
        << file;
  }

  // A link dragged on its own is the file it leads to.
  const std::string link = (tree / "link.txt").string();
  view.uploadDrop(
      [link] {
        return app::features::sftp::expandLocalEntry({"link.txt", link, false, 11});
      },
      work_.string());
  ASSERT_TRUE(pumpUntil([&] { return allDone(view, sent.size() + 1); }));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(work_ / "link.txt")));
  EXPECT_EQ(fixtures::readFile(work_ / "link.txt"), "spaced out\n");
}

// The names a server may hold that are not shown as they are: each file lands under the
// server's own bytes, and one a local path cannot carry is left out and said.
TEST_F(SftpTabEndToEnd, FilesComeAndGoUnderTheServersOwnNames) {
  struct Name {
    const char* bytes;
    bool landsLocally;
  };
  const std::vector<Name> names = {
      {"back\\slash.txt", true},  {"new\nline.txt", true}, {"tab\tbell\a.txt", true},
      {"shown\\x41.txt", true},   {"plain.txt", true},     {"caf\xE9.txt", false},
      {"rlo\u202Egpj.exe", true},
  };
  fs::create_directories(work_ / "names");
  for (const Name& name : names) fixtures::writeFile(work_ / "names" / name.bytes, name.bytes);
  app::features::sftp::SftpDualView& view = openTab();

  // Down by dragging the remote folder onto the local pane.
  const fs::path down = local_ / "down";
  ASSERT_TRUE(dragFolderDown(view, "names", down));
  std::vector<std::string> landing;
  for (const Name& name : names) {
    if (name.landsLocally) landing.push_back(name.bytes);
  }
  std::sort(landing.begin(), landing.end());
  ASSERT_TRUE(pumpUntil([&] { return allDone(view, landing.size()); }));
  EXPECT_EQ(namesIn(down / "names"), landing);
  for (const std::string& name : landing) {
    EXPECT_EQ(fixtures::readFile(down / "names" / name), name) << name;
  }
  const std::string said = view.browser().notifier().state().error.value_or("");
  EXPECT_NE(said.find("caf\\xE9.txt (its name cannot be a local file name)"), std::string::npos)
      << said;

  // Back up under a folder of its own: the server gets the local names' bytes.
  fs::create_directories(work_ / "up");
  const size_t before = items(view).size();
  const std::string folder = (down / "names").string();
  view.uploadDrop(
      [folder] {
        return app::features::sftp::expandLocalEntry({"names", folder, true, 0});
      },
      (work_ / "up").string());
  ASSERT_TRUE(pumpUntil([&] { return allDone(view, before + landing.size()); }));
  EXPECT_EQ(namesIn(work_ / "up" / "names"), landing);
}

// Names a server lists that no file of a folder can have: nothing is written for them, and the
// user is told, in the browser and after a folder download.
TEST_F(SftpTabEndToEnd, NamesNoFileCanHaveAreLeftOutAndSaid) {
  const fs::path odd = work_ / "odd";
  fs::create_directories(odd / "folder");
  fixtures::writeFile(odd / "folder" / "kept.txt", "kept");
  oddNames_->configure(
      {{"extra_names",
        {{odd.string(), {"../../escape.txt", "a/b"}}, {(odd / "folder").string(), {"/etc/x"}}}}});
  app::features::sftp::SftpDualView* shown = oddNamesTabOn(odd);
  ASSERT_NE(shown, nullptr);
  app::features::sftp::SftpDualView& view = *shown;

  EXPECT_EQ(shownNames(view), std::vector<std::string>{"folder"});
  const std::string banner = ui::textOf(*ui::findByName(view, "sftp-error-text"));
  EXPECT_NE(banner.find("\"../../escape.txt\", \"a/b\""), std::string::npos) << banner;
  EXPECT_NE(banner.find(odd.string()), std::string::npos) << banner;

  const fs::path down = local_ / "odd-down";
  ASSERT_TRUE(dragFolderDown(view, "folder", down));
  ASSERT_TRUE(pumpUntil([&] { return allDone(view, 1); }));
  EXPECT_EQ(namesIn(down), std::vector<std::string>{"folder"});
  EXPECT_EQ(namesIn(down / "folder"), std::vector<std::string>{"kept.txt"});
  EXPECT_FALSE(fs::exists(down.parent_path() / "escape.txt"));
  const std::string report = ui::textOf(*ui::findByName(view, "sftp-error-text"));
  EXPECT_NE(report.find("\"/etc/x\""), std::string::npos) << report;
}

// A file the server will not open, under a name that holds a right-to-left override and a line
// break: dragged down, its row in the queue says why on one line, and the whole failure (Enter on
// the row) and the preview's error name the file as the listing does, without the program's
// wrapper around the server's reason.
TEST_F(SftpTabEndToEnd, AFileTheServerRefusesFailsUnderItsNameAsListed) {
  const fs::path folder = work_ / "refused";
  fs::create_directories(folder);
  const std::string raw = "aa-noread-\u202Egnp\nforged.txt";
  fixtures::writeFile(folder / raw, "secret");
  fs::permissions(folder / raw, fs::perms::none);
  oddNames_->configure({{"owner_modes", true}});
  app::features::sftp::SftpDualView* shown = oddNamesTabOn(folder);
  ASSERT_NE(shown, nullptr);
  app::features::sftp::SftpDualView& view = *shown;
  const std::string listedName = "aa-noread-\u202Egnp\\x0Aforged.txt";
  ASSERT_EQ(shownNames(view), std::vector<std::string>{listedName});
  // As the screen draws it: the override escaped too.
  const std::string said =
      "Cannot open " + folder.string() + "/aa-noread-\\u202Egnp\\x0Aforged.txt: Permission denied";

  ASSERT_TRUE(dragFolderDown(view, listedName, local_ / "refused-down"));
  ASSERT_TRUE(pumpUntil([&] {
    const auto all = items(view);
    return all.size() == 1 && all[0].status == TransferStatus::failed;
  }));
  const auto look = view.drawer().rowLooks()[0];
  EXPECT_EQ(ui::visibleText(look.failureLine), said);
  Gtk::Widget& rows = *ui::findByName(view, "sftp-transfer-rows");
  // The tooltip over the row's failure.
  auto& tree = dynamic_cast<Gtk::TreeView&>(rows);
  Gdk::Rectangle cell;
  tree.get_cell_area(Gtk::TreeModel::Path("0"), *tree.get_column(2), cell);
  int x = 0, y = 0;
  tree.convert_bin_window_to_widget_coords(cell.get_x() + cell.get_width() / 2,
                                           cell.get_y() + cell.get_height() / 2, x, y);
  EXPECT_EQ(view.drawer().tooltipAt(x, y), said);
  ui::testing::giveKeyboardFocus(rows);
  rows.grab_focus();
  ui::testing::pressKey(rows, GDK_KEY_Down);
  ui::testing::pressKey(rows, GDK_KEY_Return);
  Gtk::Widget* popover = ui::findByName(*rows.get_toplevel(), "sftp-transfer-failure");
  ASSERT_NE(popover, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return popover->get_visible(); }));
  EXPECT_NE(ui::findByText(*popover, said), nullptr)
      << ui::textOf(*dynamic_cast<Gtk::Bin*>(popover)->get_child());
  EXPECT_FALSE(fs::exists(local_ / "refused-down" / raw));

  RemoteFileEntry entry;
  for (std::size_t index : view.browser().list().shownRows()) {
    entry = view.browser().list().entry(index);
  }
  view.browser().preview(entry);
  ASSERT_TRUE(pumpUntil([&] { return view.browser().notifier().state().error.has_value(); }));
  const std::string banner = ui::textOf(*ui::findByName(view, "sftp-error-text"));
  EXPECT_EQ(banner.find("NativeError"), std::string::npos) << banner;
  EXPECT_NE(banner.find("Failed to load preview: " + said), std::string::npos) << banner;
}

TEST_F(SftpTabEndToEnd, ATransferCancelledHalfWayLeavesNothingAndIsRetried) {
  const std::string content = randomBytes(24 * 1024 * 1024, 3);
  app::features::sftp::SftpDualView& view = openTab();
  ASSERT_TRUE(slowUploadUnderWay(view, content));
  view.drawer().pressAction(0);
  EXPECT_EQ(items(view)[0].status, app::features::sftp::TransferStatus::cancelled);
  EXPECT_EQ(view.drawer().rowLooks()[0].stateClass, "transfer-cancelled");
  // Once the cancelled run has ended, nothing of it is left: no partial file in place of the
  // whole, and no hidden part file either.
  const uint32_t cancelledId = items(view)[0].id;
  ASSERT_TRUE(pumpUntil([&] { return !view.queue().stillRunning(cancelledId); }));
  EXPECT_EQ(namesIn(work_), std::vector<std::string>{});

  // Retried: the cancelled run has ended, so it starts again at once.
  cloud_->changeSettings({{"latency_ms", 0}, {"frame_size", 16384}});
  view.drawer().pressAction(0);
  EXPECT_EQ(items(view)[0].status, app::features::sftp::TransferStatus::active);
  ASSERT_TRUE(pumpUntil([&] { return allDone(view, 1); })) << items(view)[0].error.value_or("");
  EXPECT_TRUE(fixtures::readFile(work_ / "big.bin") == content);
}

// What runs an upload is closed halfway: the tab by its close button, which asks first, or its
// tunnel by a disconnect (the tunnel manager's button, an account switch). The upload is
// cancelled and its part file removed on the server before the tunnel goes: nothing of it stays
// in the folder.
TEST_F(SftpTabEndToEnd, ClosingWhatRunsAnUploadLeavesNoPartFileOnTheServer) {
  const std::string content = randomBytes(24 * 1024 * 1024, 5);
  for (const bool byTab : {true, false}) {
    SCOPED_TRACE(byTab ? "the tab closed" : "the tunnel disconnected");
    app::features::sftp::SftpDualView& view = openTab();
    ASSERT_TRUE(slowUploadUnderWay(view, content));
    ASSERT_TRUE(pumpUntil([&] { return namesIn(work_).size() == 1; }));
    ASSERT_TRUE(namesIn(work_)[0].starts_with(".big.bin.torvane-")) << namesIn(work_)[0];

    if (byTab) {
      dynamic_cast<Gtk::Button&>(*ui::findByName(*panel_, "workspace-tab-close")).clicked();
      ASSERT_TRUE(pumpUntil([&] { return ui::findByName(root_, "dialog-confirm") != nullptr; }))
          << "a tab with a transfer running asks before it closes";
      EXPECT_NE(ui::textOf(*ui::findByName(root_, "dialog-text")).find("not finished"),
                std::string::npos);
      dynamic_cast<Gtk::Button&>(*ui::findByName(root_, "dialog-confirm")).clicked();
    } else {
      async::spawn(container_->notifier(app::state::activeConnectionsProvider)
                       .disconnect({kProject, kZone, kVm}, 22));
    }
    ASSERT_TRUE(
        pumpUntil([&] { return container_->read(app::state::activeConnectionsProvider).empty(); }));
    EXPECT_EQ(namesIn(work_), std::vector<std::string>{}) << "a part file was left behind";
    cloud_->changeSettings({{"latency_ms", 0}, {"frame_size", 16384}});
    for (const auto& session : container_->read(app::state::workspaceProvider).sessions) {
      container_->notifier(app::state::workspaceProvider).close(session.id);
    }
    ASSERT_TRUE(
        pumpUntil([&] { return container_->read(app::state::activeConnectionsProvider).empty(); }));
  }
}

// The tunnel's CLI process dies as in a network fault; the health ticks notice it and open the
// tunnel again on a new port. The tab carries on there by itself: its Refresh lists and its upload
// lands on the VM with no Reconnect pressed.
TEST_F(SftpTabEndToEnd, ATabFollowsItsTunnelReconnectedOnANewPortWithNoButtonPressed) {
  container_ = std::make_unique<state::ProviderContainer>(ticks_);
  app::features::sftp::SftpDualView& view = openTab();
  const std::string key = app::state::makeTunnelKey({kProject, kZone, kVm}, 22);
  const auto tunnel = [&] {
    return container_->read(app::state::activeConnectionsProvider).find(key);
  };
  ASSERT_TRUE(tunnel() && tunnel()->localPort);
  const int oldPort = *tunnel()->localPort;
  const int pid = tunnelPidOf(kVm);
  ASSERT_GT(pid, 0);
  // The CLI and what it started, as a fault of the network ends them.
  const pid_t group = ::getpgid(pid);
  ASSERT_GT(group, 0);
  ASSERT_EQ(::kill(-group, SIGKILL), 0);
  // Once the kernel has ended it, as a health check then sees it.
  ASSERT_TRUE(pumpUntil([&] { return hasEnded(pid); }));

  // A tick finds it dead (the next one, once the one before has been checked: the CLI's end may
  // reach the native core a moment after the kernel's); the one after opens it again.
  ASSERT_TRUE(pumpUntil(
      [&] {
        const app::state::TunnelStatePtr entry = tunnel();
        if (entry->status == app::state::TunnelStatus::reconnecting) return true;
        if (entry->lastHealthCheck == ticks_.now())
          ticks_.advance(app::state::ConnectionsNotifier::kHealthCheckPeriod);
        return false;
      },
      std::chrono::seconds(120)));
  ticks_.advance(app::state::ConnectionsNotifier::kHealthCheckPeriod);
  ASSERT_TRUE(pumpUntil([&] { return tunnel()->status == app::state::TunnelStatus::connected; },
                        std::chrono::seconds(180)))
      << tunnel()->errorMessage.value_or("");
  ASSERT_NE(*tunnel()->localPort, oldPort);

  fixtures::writeFile(work_ / "after.txt", "written while the tunnel was down");
  dynamic_cast<Gtk::Button&>(*ui::findByName(view, "sftp-refresh")).clicked();
  ASSERT_TRUE(pumpUntil([&] {
    const std::vector<std::string> names = shownNames(view);
    return std::find(names.begin(), names.end(), "after.txt") != names.end();
  })) << view.browser().notifier().state().error.value_or("");
  auto* bar = ui::findByName(*panel_, "sftp-tunnel-closed");
  EXPECT_FALSE(bar && bar->is_visible()) << "nothing is left to reconnect";

  fixtures::writeFile(local_ / "up.txt", "sent over the new port");
  ASSERT_TRUE(uploadWithTheButton(view, local_ / "up.txt"))
      << view.browser().notifier().state().error.value_or("");
  EXPECT_EQ(fixtures::readFile(work_ / "up.txt"), "sent over the new port");
}

TEST_F(SftpTabEndToEnd, ATextAndAPictureArePreviewed) {
  fixtures::writeFile(work_ / "notes.md", "# Notes\nfrom the VM\n");
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 320, 200);
  gdk_pixbuf_fill(pixbuf, 0x2f6fb0ff);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, (work_ / "photo.png").c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
  app::features::sftp::SftpDualView& view = openTab();
  app::features::sftp::RemoteFileList& list = view.browser().list();
  const auto entryNamed = [&](const std::string& name) {
    for (std::size_t index : list.shownRows()) {
      if (list.entry(index).name == name) return list.entry(index);
    }
    ADD_FAILURE() << "no row " << name;
    return RemoteFileEntry{};
  };

  view.browser().preview(entryNamed("notes.md"));
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(root_, "sftp-preview-text-view"); }))
      << view.browser().notifier().state().error.value_or("");
  auto* text = dynamic_cast<Gtk::TextView*>(ui::findByName(root_, "sftp-preview-text-view"));
  EXPECT_EQ(text->get_buffer()->get_text(), "# Notes\nfrom the VM\n");
  root_.cancelAllDialogs();
  ASSERT_TRUE(pumpUntil([&] { return !ui::findByName(root_, "sftp-preview-dialog"); }));

  view.browser().preview(entryNamed("photo.png"));
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(root_, "sftp-preview-picture"); }));
  auto* picture = dynamic_cast<Gtk::Image*>(ui::findByName(root_, "sftp-preview-picture"));
  ASSERT_TRUE(picture->get_pixbuf());
  EXPECT_EQ(picture->get_pixbuf()->get_width(), 320);
  root_.cancelAllDialogs();
}

// Two VMs of one name in two projects: each tab lists and uploads through its own VM's server, and
// closing one tab leaves the other working.
TEST_F(SftpTabEndToEnd, NamesakesInTwoProjectsEachBrowseAndReceiveOnTheirOwnServer) {
  const fs::path alphaFolder = alphaTwin_->directory() / "files";
  const fs::path betaFolder = betaTwin_->directory() / "files";
  fs::create_directories(alphaFolder);
  fs::create_directories(betaFolder);
  fixtures::writeFile(alphaFolder / "alpha-only.txt", "alpha\n");
  fixtures::writeFile(betaFolder / "beta-only.txt", "beta\n");
  fixtures::writeFile(local_ / "for-alpha.txt", "sent to alpha\n");
  fixtures::writeFile(local_ / "for-beta.txt", "sent to beta\n");
  // The user works in the first VM's tab, then opens its namesake's, which comes to the front.
  app::features::workspace::SftpTab& alpha = openTabOf(kTwinVm, kProject);
  ASSERT_TRUE(listed(alpha));
  app::features::sftp::SftpDualView& alphaView = *alpha.view();
  typeFolder(alphaView, alphaFolder);
  EXPECT_EQ(shownNames(alphaView), std::vector<std::string>{"alpha-only.txt"});
  ASSERT_TRUE(uploadWithTheButton(alphaView, local_ / "for-alpha.txt"))
      << alphaView.browser().notifier().state().error.value_or("");
  EXPECT_EQ(fixtures::readFile(alphaFolder / "for-alpha.txt"), "sent to alpha\n");

  app::features::workspace::SftpTab& beta = openTabOf(kTwinVm, kOtherProject);
  ASSERT_TRUE(listed(beta));
  app::features::sftp::SftpDualView& betaView = *beta.view();
  typeFolder(betaView, betaFolder);
  EXPECT_EQ(shownNames(betaView), std::vector<std::string>{"beta-only.txt"});
  // Both servers see one disk: their own records say which of them served each tab.
  EXPECT_NE(alphaTwin_->sftpLog().find(alphaFolder.string()), std::string::npos);
  EXPECT_EQ(betaTwin_->sftpLog().find(alphaFolder.string()), std::string::npos);
  EXPECT_NE(betaTwin_->sftpLog().find(betaFolder.string()), std::string::npos);
  EXPECT_EQ(alphaTwin_->sftpLog().find(betaFolder.string()), std::string::npos);
  EXPECT_NE(alphaTwin_->sftpLog().find("for-alpha.txt"), std::string::npos);
  EXPECT_EQ(betaTwin_->sftpLog().find("for-alpha.txt"), std::string::npos);

  const app::state::TunnelStatePtr betaTunnel =
      container_->read(app::state::activeConnectionsProvider)
          .find(app::state::makeTunnelKey({kOtherProject, kZone, kTwinVm}, 22));
  ASSERT_TRUE(betaTunnel);
  // The user closes the first tab with its close button.
  Gtk::Widget* close = nullptr;
  for (Gtk::Widget* button :
       ui::findAll(*panel_, [](Gtk::Widget& w) { return w.get_name() == "workspace-tab-close"; })) {
    if (!close) close = button;
  }
  ASSERT_NE(close, nullptr);
  dynamic_cast<Gtk::Button&>(*close).clicked();
  ASSERT_TRUE(pumpUntil([&] {
    return !container_->read(app::state::activeConnectionsProvider)
                .find(app::state::makeTunnelKey({kProject, kZone, kTwinVm}, 22));
  }));
  ASSERT_EQ(container_->read(app::state::workspaceProvider).sessions.size(), 1u);
  const app::state::TunnelStatePtr kept =
      container_->read(app::state::activeConnectionsProvider)
          .find(app::state::makeTunnelKey({kOtherProject, kZone, kTwinVm}, 22));
  ASSERT_TRUE(kept) << "the namesake's tunnel stays open";
  EXPECT_EQ(kept->localPort, betaTunnel->localPort);

  dynamic_cast<Gtk::Button&>(*ui::findByName(betaView, "sftp-refresh")).clicked();
  ASSERT_TRUE(uploadWithTheButton(betaView, local_ / "for-beta.txt"))
      << betaView.browser().notifier().state().error.value_or("");
  EXPECT_EQ(shownNames(betaView), (std::vector<std::string>{"beta-only.txt", "for-beta.txt"}));
  EXPECT_EQ(fixtures::readFile(betaFolder / "for-beta.txt"), "sent to beta\n");
  EXPECT_NE(betaTwin_->sftpLog().find("for-beta.txt"), std::string::npos);
  EXPECT_EQ(alphaTwin_->sftpLog().find("for-beta.txt"), std::string::npos);
}

// A VM that shows another host key than the pinned one: the tab explains it with both keys, and
// connects again, pinning the new key, only once the user chose to forget the old one.
TEST_F(SftpTabEndToEnd, AChangedHostKeyIsExplainedAndForgottenOnlyWhenTheUserChooses) {
  fixtures::SshdServer other;
  std::ofstream(other.directory() / "authorized_keys", std::ios::app)
      << fixtures::readFile(sshd_->userPublicKey());
  app::features::workspace::SftpTab& first = openTabOf(kRebuiltVm);
  ASSERT_TRUE(listed(first));
  container_->notifier(app::state::workspaceProvider)
      .close(container_->read(app::state::workspaceProvider).sessions[0].id);
  ASSERT_TRUE(
      pumpUntil([&] { return container_->read(app::state::activeConnectionsProvider).empty(); }));
  cloud_->changeInstance({{"project", kProject},
                          {"zone", kZone},
                          {"name", kRebuiltVm},
                          {"ports", {{"22", "127.0.0.1:" + std::to_string(other.port())}}}});

  app::features::workspace::SftpTab& tab = openTabOf(kRebuiltVm);
  ASSERT_TRUE(pumpUntil([&] {
    Gtk::Widget* page = ui::findByName(tab, "host-key-changed");
    return page && page->get_mapped();
  }));
  const std::string pinned = ui::textOf(*ui::findByName(tab, "host-key-pinned"));
  const std::string offered = ui::textOf(*ui::findByName(tab, "host-key-offered"));
  EXPECT_EQ(pinned.rfind("ED25519 SHA256:", 0), 0u) << pinned;
  EXPECT_EQ(offered.rfind("ED25519 SHA256:", 0), 0u) << offered;
  EXPECT_NE(pinned, offered);

  // Cancelled: nothing is forgotten.
  dynamic_cast<Gtk::Button&>(*ui::findByName(tab, "host-key-forget")).clicked();
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(root_, "dialog-cancel") != nullptr; }));
  dynamic_cast<Gtk::Button&>(*ui::findByName(root_, "dialog-cancel")).clicked();
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(root_, "dialog-cancel") == nullptr; }));
  EXPECT_EQ(ui::findByName(tab, "host-key-reconnect"), nullptr);

  dynamic_cast<Gtk::Button&>(*ui::findByName(tab, "host-key-forget")).clicked();
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(root_, "dialog-confirm") != nullptr; }));
  dynamic_cast<Gtk::Button&>(*ui::findByName(root_, "dialog-confirm")).clicked();
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(tab, "host-key-reconnect") != nullptr; }));
  Gtk::Widget* reconnect = ui::findByName(tab, "host-key-reconnect");
  dynamic_cast<Gtk::Button&>(*reconnect).clicked();

  ASSERT_TRUE(listed(tab));
  const auto state = tab.view()->browser().notifier().state();
  EXPECT_FALSE(state.error && schema::reportsHostKeyChange(*state.error)) << *state.error;
  torvane::testing::awaitFuture(
      tab.view()->browser().notifier().navigateTo(other.directory().string()))
      .value();
  EXPECT_EQ(tab.view()->browser().notifier().state().currentPath, other.directory().string())
      << tab.view()->browser().notifier().state().error.value_or("");
}

}  // namespace
}  // namespace torvane::e2e
