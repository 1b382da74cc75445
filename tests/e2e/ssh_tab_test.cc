// SSH tabs end to end: the real native core opens the tunnel with the real CLI through the local
// cloud's IAP relay to the test OpenSSH server, adds the key to the VM's metadata through the
// Compute API, the system ssh runs in the terminal, and what is typed there reaches the remote
// shell.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>
#include <vte/vte.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "app/src/bridge/api/bridge_generated.h"
#include "app/src/features/workspace/bodies/ssh_terminal_tab.h"
#include "app/src/features/workspace/terminal/ssh_command.h"
#include "app/src/features/workspace/terminal/ssh_terminal_controller.h"
#include "app/src/features/workspace/workspace_panel.h"
#include "app/src/services/app_stylesheet.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/async/failure.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/theme_controller.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/claimed_port.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/test_env.h"
#include "tests/ui/screenshots/window_capture.h"
#include "tests/ui/workspace/terminal_text.h"

namespace torvane::e2e {
namespace {

namespace fs = std::filesystem;
using app::features::workspace::terminalText;
using nlohmann::json;
using torvane::testing::pumpUntil;

constexpr char kProject[] = "alpha-project";
constexpr char kZone[] = "europe-west1-b";
constexpr char kOtherProject[] = "beta-project";
// A project where the account may not change a VM's metadata: no key can be authorised there.
constexpr char kLockedProject[] = "locked-project";
// The VMs whose connections reach two servers in turn.
constexpr int kSplitRounds = 5;

std::string publicKeyOf(const fixtures::SshdServer& sshd) {
  std::istringstream key(fixtures::readFile(sshd.userPublicKey()));
  std::string type, blob;
  key >> type >> blob;
  return type + " " + blob;
}

class SshTabEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    environment_ = new fixtures::IsolatedEnvironment();
    first_ = new fixtures::SshdServer();
    second_ = new fixtures::SshdServer();
    first_->installUserKeyAsGoogleComputeEngine(environment_->home());
    // The second VM knows the same user key, behind a host key of its own.
    std::ofstream(second_->directory() / "authorized_keys", std::ios::app)
        << publicKeyOf(*first_) << "\n";
    cloud_ = new fixtures::LocalCloud(*environment_, world());
    environment_->setVariable("TORVANE_NATIVE_DIR", TORVANE_NATIVE_LIB_DIR);
    ASSERT_NO_THROW(torvane::testing::awaitFuture(app::bridge::NativeCore::init()).value());
  }

  static void TearDownTestSuite() {
    delete cloud_;
    delete second_;
    delete first_;
    delete environment_;
  }

  // Two VMs whose port 22 leads to the two servers; their metadata knows no key yet, and the
  // account's user is the servers'.
  static json world() {
    json world = fixtures::LocalCloud::withActiveAccountUser(fixtures::LocalCloud::defaultWorld(),
                                                             first_->userName());
    for (const auto& [name, server] : {std::pair{"vm-one", first_}, std::pair{"vm-two", second_},
                                       std::pair{"vm-moving", first_}}) {
      world["instances"].push_back(instanceOn(kProject, name, *server));
    }
    // Namesakes: "vm-twin" in two projects, each in front of a server of its own.
    world["instances"].push_back(instanceOn(kProject, "vm-twin", *first_));
    world["instances"].push_back(instanceOn(kOtherProject, "vm-twin", *second_));
    world["instances"].push_back(instanceOn(kProject, "vm-pinned-at-login", *first_));
    world["projects"].push_back(
        {{"id", kLockedProject},
         {"name", "Locked"},
         {"members",
          {{first_->userName() + "@example.com", {{"deny", {"compute.instances.setMetadata"}}}}}}});
    world["instances"].push_back(instanceOn(kLockedProject, "vm-locked", *first_));
    // Listed RUNNING by the tab's caller, stopped in the cloud.
    json stopped = instanceOn(kProject, "vm-stopped", *first_);
    stopped["status"] = "TERMINATED";
    world["instances"].push_back(stopped);
    world["instances"].push_back(instanceOn(kProject, "vm-rsa", *first_));
    // Behind each of these, one connection reaches the first server, the next the second.
    for (int round = 0; round < kSplitRounds; ++round) {
      json split = instanceOn(kProject, "vm-split-" + std::to_string(round), *first_);
      split["ports"]["22"] = {"127.0.0.1:" + std::to_string(first_->port()),
                              "127.0.0.1:" + std::to_string(second_->port())};
      world["instances"].push_back(split);
    }
    return world;
  }

  static json instanceOn(const std::string& project, const std::string& name,
                         const fixtures::SshdServer& server) {
    return {{"project", project},
            {"zone", kZone},
            {"name", name},
            {"status", "RUNNING"},
            {"machine_type", "e2-small"},
            {"ports", {{"22", "127.0.0.1:" + std::to_string(server.port())}}}};
  }

  // The ssh-keys entry of the VM's own metadata, empty without one.
  static std::string instanceKeys(const std::string& name, const std::string& project = kProject) {
    const json instance = cloud_->instance(project, kZone, name);
    for (const json& item : instance["metadata"].value("items", json::array())) {
      if (item.value("key", "") == "ssh-keys") return item.value("value", "");
    }
    return {};
  }

  static size_t metadataWrites(const std::string& name) {
    const std::string line = std::string("POST /compute/v1/projects/") + kProject + "/zones/" +
                             kZone + "/instances/" + name + "/setMetadata";
    const auto lines = cloud_->requestLines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }

  void SetUp() override {
    services_ = std::make_unique<app::testing::TestAppServices>(store_, async::realClock());
    container_ = std::make_unique<state::ProviderContainer>(async::realClock());
    window_.set_default_size(1100, 700);
    window_.add(root_);
    window_.show_all();
  }

  void TearDown() override {
    panel_.reset();
    window_.remove();
    for (int i = 0; i < 20; ++i) torvane::testing::pumpPending();
    container_.reset();
    services_.reset();
  }

  app::features::workspace::WorkspacePanel& showPanel() {
    panel_ = std::make_unique<app::features::workspace::WorkspacePanel>(
        app::features::ScreenContext{root_, *container_});
    root_.setContent(*panel_);
    panel_->show_all();
    return *panel_;
  }

  app::state::ProjectAwareInstance vm(const std::string& name,
                                      const std::string& project = kProject) {
    GcpInstance instance;
    instance.name = name;
    instance.status = "RUNNING";
    instance.zone = kZone;
    instance.labels = wire::makeList<wire::StringPair>();
    return {project, instance};
  }

  // A session comes up after three or four CLI runs one after another, each of which may take
  // 20 s on a loaded machine: the wait is bounded as the desktop driver's steps are.
  static bool comesUp(app::features::workspace::SshTerminalTab* tab) {
    return pumpUntil(
        [&] {
          return tab->controller() &&
                 tab->controller()->phase() == app::features::workspace::TerminalPhase::connected;
        },
        std::chrono::seconds(180));
  }

  // The terminal of the tab once its session is up, null when it never comes up.
  GtkWidget* connectedTerminal(app::features::workspace::WorkspacePanel& panel,
                               const std::string& id) {
    auto* tab = dynamic_cast<app::features::workspace::SshTerminalTab*>(panel.bodyOf(id));
    if (!tab || !comesUp(tab)) {
      return nullptr;
    }
    return tab->controller()->terminal();
  }

  static void type(GtkWidget* terminal, const std::string& text) {
    vte_terminal_feed_child(VTE_TERMINAL(terminal), text.data(), static_cast<gssize>(text.size()));
  }
  static bool shows(GtkWidget* terminal, const std::string& text) {
    return pumpUntil([&] {
      return app::features::workspace::terminalText(terminal).find(text) != std::string::npos;
    });
  }
  static bool endsWithPrompt(const std::string& text) {
    const auto last = text.find_last_not_of("\n ");
    return last != std::string::npos && (text[last] == '#' || text[last] == '$');
  }

  // The TCP sockets on that local port other than its listener (connections, time-waits).
  static int socketsOn(uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    int count = 0;
    char hex[8];
    std::snprintf(hex, sizeof hex, ":%04X", port);
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      if (local.size() > 5 && local.substr(local.size() - 5) == hex && state != "0A") ++count;
    }
    return count;
  }

  // Waits for a few frames painted from now on, so that a picture shows what is on screen.
  bool paintFrames() {
    int painted = 0;
    GdkFrameClock* frames = gdk_window_get_frame_clock(window_.get_window()->gobj());
    const gulong painting = g_signal_connect_swapped(
        frames, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }), &painted);
    const bool done = pumpUntil([&] {
      window_.queue_draw();
      return painted >= 3;
    });
    g_signal_handler_disconnect(frames, painting);
    return done;
  }

  // Opens the VM's port-22 tunnel and lists "/" over SFTP through it, which pins its host key
  // when none is.
  ::testing::AssertionResult listsOverSftp(const std::string& name) {
    const std::optional<int> port =
        torvane::testing::awaitFuture(container_->notifier(app::state::activeConnectionsProvider)
                                          .connect({kProject, kZone, name}, 22))
            .value();
    if (!port) return ::testing::AssertionFailure() << "no tunnel to " << name;
    try {
      torvane::testing::awaitFuture(app::bridge::sftpListDir("localhost",
                                                             static_cast<uint16_t>(*port),
                                                             first_->userName(), "/"))
          .value();
    } catch (...) {
      return ::testing::AssertionFailure()
             << "the listing failed: " << async::printedForm(std::current_exception());
    }
    return ::testing::AssertionSuccess();
  }

  // The tab comes to its changed-host-key page, which names the first server's key as the pinned
  // one and the second server's as the one offered.
  static ::testing::AssertionResult showsTheFirstServersKeyChangedToTheSeconds(
      app::features::workspace::SshTerminalTab& tab);

  // The logins the server has let in so far.
  static size_t loginsOn(const fixtures::SshdServer& server) {
    std::istringstream log(fixtures::readFile(server.logFile()));
    size_t logins = 0;
    for (std::string line; std::getline(log, line);) {
      if (line.find("Accepted publickey for ") != std::string::npos) ++logins;
    }
    return logins;
  }

  // Whether the known-hosts file holds the server's host key under `name` (names are hashed).
  static bool knows(const fs::path& file, const std::string& name,
                    const fixtures::SshdServer& server) {
    const auto found = fixtures::runProgram({"ssh-keygen", "-F", name, "-f", file.string()});
    std::istringstream words(server.hostPublicKey());
    std::string type, blob;
    words >> type >> blob;
    return found.status.exitedWith(0) && found.out.find(type + " " + blob) != std::string::npos;
  }

  static fixtures::IsolatedEnvironment* environment_;
  static fixtures::SshdServer* first_;
  static fixtures::SshdServer* second_;
  static fixtures::LocalCloud* cloud_;
  app::testing::FakePreferenceStore store_;
  std::unique_ptr<app::testing::TestAppServices> services_;
  std::unique_ptr<state::ProviderContainer> container_;
  Gtk::Window window_;
  ui::RootLayer root_;
  std::unique_ptr<app::features::workspace::WorkspacePanel> panel_;
};

// ssh's form of the server's host key: "SHA256:" and the digest.
std::string fingerprintOf(const fixtures::SshdServer& server) {
  fixtures::TempDir dir;
  fixtures::writeFile(dir.path() / "host.pub", server.hostPublicKey() + "\n");
  const auto listed = fixtures::runProgram(
      {"ssh-keygen", "-l", "-E", "sha256", "-f", (dir.path() / "host.pub").string()});
  std::istringstream words(listed.out);
  std::string bits, fingerprint;
  words >> bits >> fingerprint;
  return fingerprint;
}

::testing::AssertionResult SshTabEndToEnd::showsTheFirstServersKeyChangedToTheSeconds(
    app::features::workspace::SshTerminalTab& tab) {
  const bool shown = pumpUntil([&] {
    Gtk::Widget* page = ui::findByName(tab, "host-key-changed");
    return page && page->is_visible() && page->get_mapped();
  });
  if (!shown) {
    return ::testing::AssertionFailure()
           << "no changed key shown: "
           << (tab.controller() ? terminalText(tab.controller()->terminal()) : "no controller");
  }
  const std::string pinned = ui::textOf(*ui::findByName(tab, "host-key-pinned"));
  const std::string offered = ui::textOf(*ui::findByName(tab, "host-key-offered"));
  if (pinned.find(fingerprintOf(*first_)) == std::string::npos ||
      offered.find(fingerprintOf(*second_)) == std::string::npos) {
    return ::testing::AssertionFailure() << "pinned: " << pinned << "; offered: " << offered;
  }
  return ::testing::AssertionSuccess();
}

fixtures::IsolatedEnvironment* SshTabEndToEnd::environment_ = nullptr;
fixtures::SshdServer* SshTabEndToEnd::first_ = nullptr;
fixtures::SshdServer* SshTabEndToEnd::second_ = nullptr;
fixtures::LocalCloud* SshTabEndToEnd::cloud_ = nullptr;

TEST_F(SshTabEndToEnd, TypedCommandsReachTheRemoteShellAndAnEndedSessionCanReconnect) {
  ASSERT_EQ(instanceKeys("vm-one").find(publicKeyOf(*first_)), std::string::npos);
  app::features::workspace::WorkspacePanel& panel = showPanel();
  const std::string id = container_->notifier(app::state::workspaceProvider).openSsh(vm("vm-one"));
  auto* tab = dynamic_cast<app::features::workspace::SshTerminalTab*>(panel.bodyOf(id));
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(comesUp(tab)) << (tab->controller() ? tab->controller()->errorText().value_or("")
                                                  : "no controller");
  EXPECT_EQ(metadataWrites("vm-one"), 1u) << "the key was added before ssh logged in";
  EXPECT_NE(instanceKeys("vm-one").find(first_->userName() + ":" + publicKeyOf(*first_)),
            std::string::npos)
      << instanceKeys("vm-one");
  GtkWidget* terminal = tab->controller()->terminal();

  type(terminal, "echo $((6*7))\n");
  ASSERT_TRUE(shows(terminal, "\n42\n")) << app::features::workspace::terminalText(terminal);
  type(terminal, "exit\n");
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(*tab, "ssh-ended") != nullptr; }))
      << app::features::workspace::terminalText(terminal);
  EXPECT_TRUE(ui::findByText(*tab, "Session ended."));
  EXPECT_NE(app::features::workspace::terminalText(terminal).find("\n42\n"), std::string::npos)
      << "the output stays";

  const fs::path knownHosts = environment_->dataHome() / "com.torvane" / "ssh_known_hosts";
  EXPECT_TRUE(knows(
      knownHosts, app::features::workspace::hostKeyAliasOf({kProject, kZone, "vm-one"}), *first_));

  dynamic_cast<Gtk::Button&>(*ui::findByName(*tab, "ssh-reconnect")).clicked();
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(*tab, "ssh-ended") == nullptr; }));
  ASSERT_TRUE(comesUp(tab));
  type(terminal, "echo $((6*8))\n");
  ASSERT_TRUE(shows(terminal, "\n48\n")) << app::features::workspace::terminalText(terminal);
  const std::string text = app::features::workspace::terminalText(terminal);
  EXPECT_LT(text.find("\n42\n"), text.find("\n48\n")) << "the new session continues below";

  container_->notifier(app::state::workspaceProvider).close(id);
  EXPECT_TRUE(
      pumpUntil([&] { return container_->read(app::state::activeConnectionsProvider).empty(); }));
  EXPECT_EQ(metadataWrites("vm-one"), 1u) << "a reconnect finds the key in place";
}

// Two VMs of one name in two projects: both tabs are up at once, each on its own VM's server,
// and closing one tab leaves the other's tunnel and session working.
TEST_F(SshTabEndToEnd, NamesakesInTwoProjectsEachGetTheirOwnTunnelAndSession) {
  app::features::workspace::WorkspacePanel& panel = showPanel();
  auto& workspace = container_->notifier(app::state::workspaceProvider);
  const std::string alpha = workspace.openSsh(vm("vm-twin"));
  GtkWidget* alphaTerminal = connectedTerminal(panel, alpha);
  ASSERT_NE(alphaTerminal, nullptr);
  const std::string beta = workspace.openSsh(vm("vm-twin", kOtherProject));
  GtkWidget* betaTerminal = connectedTerminal(panel, beta);
  ASSERT_NE(betaTerminal, nullptr);

  const app::state::TunnelTable& tunnels = container_->read(app::state::activeConnectionsProvider);
  const app::state::TunnelStatePtr alphaTunnel =
      tunnels.find(app::state::makeTunnelKey({kProject, kZone, "vm-twin"}, 22));
  const app::state::TunnelStatePtr betaTunnel =
      tunnels.find(app::state::makeTunnelKey({kOtherProject, kZone, "vm-twin"}, 22));
  ASSERT_TRUE(alphaTunnel && betaTunnel);
  EXPECT_NE(alphaTunnel->localPort, betaTunnel->localPort);
  // Each session pinned the host key of the server behind its own VM, on its way to the prompt.
  for (GtkWidget* terminal : {alphaTerminal, betaTerminal}) {
    ASSERT_TRUE(pumpUntil([&] {
      return endsWithPrompt(app::features::workspace::terminalText(terminal));
    })) << app::features::workspace::terminalText(terminal);
  }
  const fs::path knownHosts = environment_->dataHome() / "com.torvane" / "ssh_known_hosts";
  EXPECT_TRUE(knows(
      knownHosts, app::features::workspace::hostKeyAliasOf({kProject, kZone, "vm-twin"}), *first_));
  EXPECT_TRUE(knows(knownHosts,
                    app::features::workspace::hostKeyAliasOf({kOtherProject, kZone, "vm-twin"}),
                    *second_));
  type(alphaTerminal, "echo alpha-$((6*7))\n");
  ASSERT_TRUE(shows(alphaTerminal, "\nalpha-42\n"))
      << app::features::workspace::terminalText(alphaTerminal);

  // The user closes the first tab with its close button.
  Gtk::Widget* close = nullptr;
  for (Gtk::Widget* button :
       ui::findAll(panel, [](Gtk::Widget& w) { return w.get_name() == "workspace-tab-close"; })) {
    if (!close) close = button;
  }
  ASSERT_NE(close, nullptr);
  dynamic_cast<Gtk::Button&>(*close).clicked();
  // Its shell still runs: the user confirms the close.
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(root_, "dialog-confirm") != nullptr; }));
  dynamic_cast<Gtk::Button&>(*ui::findByName(root_, "dialog-confirm")).clicked();
  ASSERT_TRUE(pumpUntil([&] {
    return !container_->read(app::state::activeConnectionsProvider)
                .find(app::state::makeTunnelKey({kProject, kZone, "vm-twin"}, 22));
  }));
  EXPECT_EQ(panel.bodyOf(alpha), nullptr);
  const app::state::TunnelStatePtr kept =
      container_->read(app::state::activeConnectionsProvider)
          .find(app::state::makeTunnelKey({kOtherProject, kZone, "vm-twin"}, 22));
  ASSERT_TRUE(kept) << "the namesake's tunnel stays open";
  EXPECT_EQ(kept->localPort, betaTunnel->localPort);
  type(betaTerminal, "echo beta-$((6*8))\n");
  EXPECT_TRUE(shows(betaTerminal, "\nbeta-48\n"))
      << app::features::workspace::terminalText(betaTerminal);

  workspace.close(beta);
  EXPECT_TRUE(
      pumpUntil([&] { return container_->read(app::state::activeConnectionsProvider).empty(); }));
}

// The terminal's ssh holds the VM to the key SFTP pinned: once the VM's port 22 leads to another
// server, the tab says why it refused, with both keys, and logs in only after the user chose to
// forget the old key.
TEST_F(SshTabEndToEnd, AVmThatShowsAnotherHostKeyIsRefusedUntilItsOldKeyIsForgotten) {
  const std::string alias =
      app::features::workspace::hostKeyAliasOf({kProject, kZone, "vm-moving"});
  const fs::path knownHosts = environment_->dataHome() / "com.torvane" / "ssh_known_hosts";
  ASSERT_TRUE(listsOverSftp("vm-moving"));
  ASSERT_TRUE(knows(knownHosts, alias, *first_)) << "SFTP pinned the first server's key";
  cloud_->changeInstance({{"project", kProject},
                          {"zone", kZone},
                          {"name", "vm-moving"},
                          {"ports", {{"22", "127.0.0.1:" + std::to_string(second_->port())}}}});

  app::features::workspace::WorkspacePanel& panel = showPanel();
  const std::string id =
      container_->notifier(app::state::workspaceProvider).openSsh(vm("vm-moving"));
  auto* tab = dynamic_cast<app::features::workspace::SshTerminalTab*>(panel.bodyOf(id));
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(showsTheFirstServersKeyChangedToTheSeconds(*tab));
  EXPECT_TRUE(ui::findByText(*tab, "The host key of vm-moving has changed"));
  EXPECT_FALSE(knows(knownHosts, alias, *second_)) << "nothing is pinned unasked";
  ASSERT_TRUE(paintFrames());
  EXPECT_TRUE(app::features::accounts::writeWindowPng(
      window_, fs::path(TORVANE_SCREENSHOT_DIR) / "ssh-tab-host-key-changed.png"));

  dynamic_cast<Gtk::Button&>(*ui::findByName(*tab, "host-key-forget")).clicked();
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(root_, "dialog-confirm") != nullptr; }));
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(root_, "dialog-cancel")->is_focus(); }))
      << "the safe answer is the focused one";
  dynamic_cast<Gtk::Button&>(*ui::findByName(root_, "dialog-confirm")).clicked();
  ASSERT_TRUE(pumpUntil([&] { return ui::findByName(*tab, "host-key-reconnect") != nullptr; }));
  Gtk::Widget* reconnect = ui::findByName(*tab, "host-key-reconnect");
  EXPECT_FALSE(knows(knownHosts, alias, *first_)) << "the old key is forgotten";

  dynamic_cast<Gtk::Button&>(*reconnect).clicked();
  ASSERT_TRUE(comesUp(tab));
  GtkWidget* terminal = tab->controller()->terminal();
  type(terminal, "echo $((6*7))\n");
  ASSERT_TRUE(shows(terminal, "\n42\n")) << app::features::workspace::terminalText(terminal);
  EXPECT_TRUE(knows(knownHosts, alias, *second_)) << "the new key is pinned";
  container_->notifier(app::state::workspaceProvider).close(id);
  torvane::testing::awaitFuture(container_->notifier(app::state::activeConnectionsProvider)
                                    .disconnect({kProject, kZone, "vm-moving"}, 22));
}

// The first connect pins the host key through our own store before ssh starts, with no login of
// its own; once the VM's port 22 leads to another server, ssh refuses it and the tab says why,
// without a session on the other server and without pinning its key.
TEST_F(SshTabEndToEnd, TheLoginConnectionPinsTheFirstKeyAndRefusesAChangedOne) {
  const std::string alias =
      app::features::workspace::hostKeyAliasOf({kProject, kZone, "vm-pinned-at-login"});
  const fs::path knownHosts = environment_->dataHome() / "com.torvane" / "ssh_known_hosts";
  ASSERT_FALSE(knows(knownHosts, alias, *first_));
  app::features::workspace::WorkspacePanel& panel = showPanel();
  auto& workspace = container_->notifier(app::state::workspaceProvider);
  const size_t loginsBefore = loginsOn(*first_);
  const std::string first = workspace.openSsh(vm("vm-pinned-at-login"));
  GtkWidget* terminal = connectedTerminal(panel, first);
  ASSERT_NE(terminal, nullptr);
  type(terminal, "echo $((6*7))\n");
  ASSERT_TRUE(shows(terminal, "\n42\n")) << app::features::workspace::terminalText(terminal);
  EXPECT_TRUE(knows(knownHosts, alias, *first_)) << "the first key is pinned";
  EXPECT_EQ(loginsOn(*first_) - loginsBefore, 1u) << "only ssh's own connection logged in";
  workspace.close(first);
  ASSERT_TRUE(
      pumpUntil([&] { return container_->read(app::state::activeConnectionsProvider).empty(); }));

  cloud_->changeInstance({{"project", kProject},
                          {"zone", kZone},
                          {"name", "vm-pinned-at-login"},
                          {"ports", {{"22", "127.0.0.1:" + std::to_string(second_->port())}}}});
  const size_t otherLoginsBefore = loginsOn(*second_);
  const std::string again = workspace.openSsh(vm("vm-pinned-at-login"));
  auto* tab = dynamic_cast<app::features::workspace::SshTerminalTab*>(panel.bodyOf(again));
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(showsTheFirstServersKeyChangedToTheSeconds(*tab));
  EXPECT_TRUE(ui::findByText(*tab, "The host key of vm-pinned-at-login has changed"));
  EXPECT_EQ(loginsOn(*second_), otherLoginsBefore) << "no session was opened on the other server";
  EXPECT_TRUE(knows(knownHosts, alias, *first_)) << "the pin stays";
  EXPECT_FALSE(knows(knownHosts, alias, *second_)) << "nothing is pinned unasked";
  workspace.close(again);
  EXPECT_TRUE(
      pumpUntil([&] { return container_->read(app::state::activeConnectionsProvider).empty(); }));
}

// A terminal and an SFTP listing opened at once on a VM never pinned, whose connections reach two
// servers in turn (as a man in the middle taking some of them would): one key is pinned, by
// whichever connection comes first, and every login is on the server that key belongs to.
TEST_F(SshTabEndToEnd, ATerminalAndSftpOpenedAtOnceOnTwoServersTrustOnlyOneOfThem) {
  app::features::workspace::WorkspacePanel& panel = showPanel();
  auto& workspace = container_->notifier(app::state::workspaceProvider);
  const fs::path knownHosts = environment_->dataHome() / "com.torvane" / "ssh_known_hosts";
  for (int round = 0; round < kSplitRounds; ++round) {
    const std::string name = "vm-split-" + std::to_string(round);
    SCOPED_TRACE(name);
    const std::string alias = app::features::workspace::hostKeyAliasOf({kProject, kZone, name});
    const size_t firstLogins = loginsOn(*first_);
    const size_t secondLogins = loginsOn(*second_);
    const std::optional<int> port =
        torvane::testing::awaitFuture(container_->notifier(app::state::activeConnectionsProvider)
                                          .connect({kProject, kZone, name}, 22))
            .value();
    ASSERT_TRUE(port);
    // The next two connections, the first contacts of both, see their servers' keys at once.
    cloud_->changeInstance(
        {{"project", kProject}, {"zone", kZone}, {"name", name}, {"gather", {{"22", 2}}}});

    const std::string id = workspace.openSsh(vm(name));
    const auto listing = app::bridge::sftpListDir("localhost", static_cast<uint16_t>(*port),
                                                  first_->userName(), "/");
    auto* tab = dynamic_cast<app::features::workspace::SshTerminalTab*>(panel.bodyOf(id));
    ASSERT_NE(tab, nullptr);
    const auto settled = [&] {
      if (!listing.isReady() || !tab->controller()) return false;
      const auto phase = tab->controller()->phase();
      Gtk::Widget* changed = ui::findByName(*tab, "host-key-changed");
      return (changed && changed->get_mapped()) ||
             phase == app::features::workspace::TerminalPhase::error ||
             (phase == app::features::workspace::TerminalPhase::disconnected &&
              !tab->controller()->steps().loggingIn) ||
             endsWithPrompt(app::features::workspace::terminalText(tab->controller()->terminal()));
    };
    ASSERT_TRUE(pumpUntil(settled, std::chrono::seconds(180)));
    // A refused host key is told once the session ended; let that come.
    for (int i = 0; i < 20; ++i) torvane::testing::pumpPending();

    const bool firstPinned = knows(knownHosts, alias, *first_);
    const bool secondPinned = knows(knownHosts, alias, *second_);
    EXPECT_NE(firstPinned, secondPinned) << "one server's key, and only one, is pinned";
    const fixtures::SshdServer& other = firstPinned ? *second_ : *first_;
    EXPECT_EQ(loginsOn(other), &other == first_ ? firstLogins : secondLogins)
        << "a login on the server whose key is not pinned";
    workspace.close(id);
    torvane::testing::awaitFuture(container_->notifier(app::state::activeConnectionsProvider)
                                      .disconnect({kProject, kZone, name}, 22));
  }
}

// A user whose own ssh configuration prefers RSA keys, on a VM whose ED25519 key SFTP pinned: the
// terminal offers the kinds of the VM's pins, so an unchanged server is not taken for another.
TEST_F(SshTabEndToEnd, AUserWhoPrefersRsaHostKeysLogsInToAVmPinnedByItsEd25519Key) {
  const fs::path knownHosts = environment_->dataHome() / "com.torvane" / "ssh_known_hosts";
  const std::string alias = app::features::workspace::hostKeyAliasOf({kProject, kZone, "vm-rsa"});
  ASSERT_TRUE(listsOverSftp("vm-rsa"));
  ASSERT_TRUE(knows(knownHosts, alias, *first_)) << "SFTP pinned the ED25519 key";
  // ssh reads the user's configuration from the home of the password database, not $HOME: the
  // ssh on PATH is given the user's file as its own.
  const fs::path config = environment_->path("user_ssh_config");
  std::ofstream(config) << "HostKeyAlgorithms rsa-sha2-512,rsa-sha2-256\n";
  const fs::path wrapper = environment_->binDir() / "ssh";
  std::ofstream(wrapper) << "#!/bin/sh\nexec /usr/bin/ssh -F '" << config.string() << "' \"$@\"\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  struct Removal {
    fs::path path;
    ~Removal() { fs::remove(path); }
  } removal{wrapper};

  app::features::workspace::WorkspacePanel& panel = showPanel();
  auto& workspace = container_->notifier(app::state::workspaceProvider);
  const std::string id = workspace.openSsh(vm("vm-rsa"));
  GtkWidget* terminal = connectedTerminal(panel, id);
  ASSERT_NE(terminal, nullptr);
  type(terminal, "echo $((6*7))\n");
  EXPECT_TRUE(shows(terminal, "\n42\n")) << app::features::workspace::terminalText(terminal);
  auto* tab = dynamic_cast<app::features::workspace::SshTerminalTab*>(panel.bodyOf(id));
  EXPECT_FALSE(tab->controller()->hostKeyChange());
  workspace.close(id);
  torvane::testing::awaitFuture(container_->notifier(app::state::activeConnectionsProvider)
                                    .disconnect({kProject, kZone, "vm-rsa"}, 22));
}

// The key's authorisation runs beside the tunnel. When the cloud refuses to write it into the
// VM's metadata (403), no key ssh has is authorised there, so ssh is not started, as the CLI's
// own ssh would not: the tab says why, the API's text under Details, and no login reaches the VM.
TEST_F(SshTabEndToEnd, AKeyTheCloudRefusesToAuthoriseIsToldAndStartsNoSsh) {
  app::features::workspace::WorkspacePanel& panel = showPanel();
  auto& workspace = container_->notifier(app::state::workspaceProvider);
  const size_t loginsBefore = loginsOn(*first_);
  const std::string id = workspace.openSsh(vm("vm-locked", kLockedProject));
  auto* tab = dynamic_cast<app::features::workspace::SshTerminalTab*>(panel.bodyOf(id));
  ASSERT_NE(tab, nullptr);
  const auto told = [&] {
    Gtk::Widget* text = ui::findByName(*tab, "ssh-error-text");
    return text != nullptr ? ui::textOf(*text) : std::string();
  };
  ASSERT_TRUE(pumpUntil(
      [&] {
        return told().find("Your SSH key could not be authorised on the VM: ") != std::string::npos;
      },
      std::chrono::seconds(180)))
      << told();
  EXPECT_NE(ui::findFirst(*tab,
                          [](Gtk::Widget& widget) {
                            return ui::textOf(widget).find("compute.instances.setMetadata") !=
                                   std::string::npos;
                          }),
            nullptr)
      << "the API's text under Details";
  EXPECT_EQ(loginsOn(*first_), loginsBefore) << "ssh was not started";
  EXPECT_EQ(instanceKeys("vm-locked", kLockedProject).find(publicKeyOf(*first_)), std::string::npos)
      << "the cloud kept the key out";
  workspace.close(id);
  EXPECT_TRUE(
      pumpUntil([&] { return container_->read(app::state::activeConnectionsProvider).empty(); }));
}

// A VM the tree lists as running is stopped in the cloud: the tab says so as the tunnel's entry
// does, the CLI's text under Details, not only that the tunnel could not be established.
TEST_F(SshTabEndToEnd, AVmStoppedInTheCloudIsToldOnTheTabAsTheTunnelKnowsIt) {
  app::features::workspace::WorkspacePanel& panel = showPanel();
  auto& workspace = container_->notifier(app::state::workspaceProvider);
  const std::string id = workspace.openSsh(vm("vm-stopped"));
  auto* tab = dynamic_cast<app::features::workspace::SshTerminalTab*>(panel.bodyOf(id));
  ASSERT_NE(tab, nullptr);
  const auto told = [&] {
    Gtk::Widget* text = ui::findByName(*tab, "ssh-error-text");
    return text != nullptr ? ui::textOf(*text) : std::string();
  };
  ASSERT_TRUE(
      pumpUntil([&] { return told().find("Tunnel could not be established") != std::string::npos; },
                std::chrono::seconds(180)))
      << told();
  EXPECT_EQ(told(),
            "Could not open the SSH session: Tunnel could not be established: The instance is "
            "not running.");
  const std::string raw = container_->read(app::state::activeConnectionsProvider)
                              .find(app::state::makeTunnelKey({kProject, kZone, "vm-stopped"}, 22))
                              ->errorMessage.value_or("");
  EXPECT_FALSE(raw.empty());
  EXPECT_NE(ui::findFirst(*tab,
                          [&](Gtk::Widget& widget) {
                            return widget.get_name() != "ssh-error-text" &&
                                   ui::textOf(widget).find("4003") != std::string::npos;
                          }),
            nullptr)
      << "the tunnel's own text under Details: " << raw;
  workspace.close(id);
  EXPECT_TRUE(
      pumpUntil([&] { return container_->read(app::state::activeConnectionsProvider).empty(); }));
}

// Local ports are reused: a VM's host key must never vouch for, nor refuse, the next VM on that
// port.
TEST_F(SshTabEndToEnd, TwoVmsBehindOneReusedLocalPortBothLogIn) {
  // Below the range the kernel hands out to outgoing connections.
  const fixtures::ClaimedPort claimed(22022, 22122);
  const uint16_t port = claimed.port();
  ASSERT_NE(port, 0);
  Gtk::Box shelf;
  root_.setContent(shelf);
  shelf.show();
  const fs::path knownHosts = environment_->path("reused-port") / "ssh_known_hosts";
  fs::create_directories(knownHosts.parent_path());
  for (const auto& [name, server] :
       {std::pair{std::string("vm-one"), first_}, std::pair{std::string("vm-two"), second_}}) {
    fixtures::ChildProcess relay({"gcloud", "compute", "start-iap-tunnel", name, "22",
                                  "--local-host-port=localhost:" + std::to_string(port),
                                  "--zone=" + std::string(kZone),
                                  "--project=" + std::string(kProject)});
    ASSERT_TRUE(fixtures::waitUntil([&] { return fixtures::portAccepts(port); })) << name;
    app::features::workspace::SshTerminalOptions options;
    options.userName = [] {
      return async::Future<std::string>::ready(first_->userName());
    };
    options.hostKeyAlias = app::features::workspace::hostKeyAliasOf({kProject, kZone, name});
    options.tunnelProvider = [port] {
      return async::Future<std::optional<int>>::ready(static_cast<int>(port));
    };
    options.prepareLogin = [] {
      return async::Future<std::string>::ready(first_->userName());
    };
    options.supportDirectory = [] {
      return environment_->path("reused-port");
    };
    // The core pins only through a tunnel of its own; this one is the CLI's, so the test pins
    // as the first contact would.
    options.pinHostKey = [&knownHosts, alias = options.hostKeyAlias, server](int) {
      std::ofstream(knownHosts, std::ios::app) << alias << " " << server->hostPublicKey() << "\n";
      return async::Future<std::string>::ready("ssh-ed25519");
    };
    options.identityFile = [] {
      return environment_->home() / ".ssh" / "google_compute_engine";
    };
    options.clock = &async::realClock();
    auto controller = app::features::workspace::SshTerminalController::create(options);
    shelf.pack_start(*Glib::wrap(controller->terminal()), Gtk::PACK_EXPAND_WIDGET);
    torvane::testing::awaitFuture(controller->start());
    GtkWidget* terminal = controller->terminal();
    type(terminal, "echo $((6*7))\n");
    EXPECT_TRUE(shows(terminal, "\n42\n")) << name << ":\n"
                                           << app::features::workspace::terminalText(terminal);
    // Stopping the client makes it close first, so the reused port is left without a
    // connection waiting to time out, which the next listener could not bind past.
    controller->dispose();
    if (name == "vm-one") {
      EXPECT_TRUE(pumpUntil([&] { return socketsOn(port) == 0; }));
    }
    shelf.remove(*Glib::wrap(terminal));
  }
  EXPECT_TRUE(knows(
      knownHosts, app::features::workspace::hostKeyAliasOf({kProject, kZone, "vm-one"}), *first_));
  EXPECT_TRUE(knows(
      knownHosts, app::features::workspace::hostKeyAliasOf({kProject, kZone, "vm-two"}), *second_));
  EXPECT_FALSE(knows(knownHosts, "[localhost]:" + std::to_string(port), *first_))
      << "nothing is filed under the reused port";
}

// Pictures for people to look at: an SSH tab with a live prompt beside an overview tab, in both
// themes.
TEST_F(SshTabEndToEnd, ScreenshotsOfALiveTerminalInBothThemes) {
  for (const auto& [mode, file] : {std::pair{ui::ThemeMode::light, "ssh-tab-light.png"},
                                   std::pair{ui::ThemeMode::dark, "ssh-tab-dark.png"}}) {
    ui::ThemeController theme(app::services::appStylesheet(), ui::systemColourSchemeSource(), mode);
    app::features::workspace::WorkspacePanel& panel = showPanel();
    auto& workspace = container_->notifier(app::state::workspaceProvider);
    workspace.openOverview(vm("vm-one"));
    const std::string id = workspace.openSsh(vm("vm-one"));
    auto* tab = dynamic_cast<app::features::workspace::SshTerminalTab*>(panel.bodyOf(id));
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(comesUp(tab));
    GtkWidget* terminal = tab->controller()->terminal();
    ASSERT_TRUE(pumpUntil(
        [&] { return endsWithPrompt(app::features::workspace::terminalText(terminal)); }));
    type(terminal, "echo $((6*7)); uname -s\n");
    ASSERT_TRUE(shows(terminal, "\nLinux\n")) << app::features::workspace::terminalText(terminal);
    ASSERT_TRUE(pumpUntil([&] {
      return endsWithPrompt(app::features::workspace::terminalText(terminal));
    })) << "a prompt waits for the next command";
    // A few frames painted after the prompt came, so the picture shows it.
    ASSERT_TRUE(paintFrames());
    EXPECT_TRUE(
        app::features::accounts::writeWindowPng(window_, fs::path(TORVANE_SCREENSHOT_DIR) / file))
        << file;
    for (const auto& session : container_->read(app::state::workspaceProvider).sessions) {
      workspace.close(session.id);
    }
    for (int i = 0; i < 20; ++i) torvane::testing::pumpPending();
  }
}

}  // namespace
}  // namespace torvane::e2e
