// "Connect SSH" on a VM's overview until the remote prompt is drawn, against the real native core,
// the real CLI with the local cloud and a loopback OpenSSH server, beside the floor: the CLI's own
// `gcloud compute ssh --tunnel-through-iap` to the same VM with the same key (which the program has
// just authorised, so the CLI writes no metadata), run straight in a terminal view, alternately.
// Each round signs in as an account of its own, so that the program asks for the account and its
// login name as at a first connect. TORVANE_BENCH_TRACE=1 prints when each CLI run and request of
// a connect began. Needs a display.
//
// BM_FirstConnectAfterAStart: the first connect as a fresh program makes it: the start's reads
// made, then the moments a user takes to find the VM (longer than any read is shared for), then
// the click, beside the same floor in the same round.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/button.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <vte/vte.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/src/bridge/api/api.h"
#include "app/src/features/workspace/bodies/ssh_terminal_tab.h"
#include "app/src/features/workspace/workspace_panel.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "bench/rounds.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/sshd_server.h"

namespace {

using namespace torvane;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr char kProject[] = "alpha-project";
constexpr char kZone[] = "europe-west1-b";
// From the dashboard drawn to the click on Connect SSH: finding the VM, opening its overview.
constexpr auto kFindingTheVm = std::chrono::seconds(12);

void iterateUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  while (!done() && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The remote shell's prompt is on the last line of text: a login that has finished.
bool promptShown(GtkWidget* terminal) {
  g_autofree char* text = vte_terminal_get_text(VTE_TERMINAL(terminal), nullptr, nullptr, nullptr);
  const std::string shown = text ? text : "";
  const size_t end = shown.find_last_not_of(" \n");
  return end != std::string::npos && (shown[end] == '#' || shown[end] == '$');
}

std::string vmName(int n) {
  return "vm-" + std::to_string(n);
}

class World {
 public:
  explicit World(int vms) {
    sshd_.installUserKeyAsGoogleComputeEngine(environment_.home());
    json world = fixtures::LocalCloud::withActiveAccountUser(fixtures::LocalCloud::defaultWorld(),
                                                             sshd_.userName());
    for (int n = 0; n < vms; ++n) {
      world["accounts"].push_back({{"email", accountOf(n)}, {"posix_user", sshd_.userName()}});
      world["projects"][0]["members"][accountOf(n)] = json::object();
      world["instances"].push_back(
          {{"project", kProject},
           {"zone", kZone},
           {"name", vmName(n)},
           {"status", "RUNNING"},
           {"machine_type", "e2-small"},
           {"ports", {{"22", "127.0.0.1:" + std::to_string(sshd_.port())}}}});
    }
    cloud_ = std::make_unique<fixtures::LocalCloud>(environment_, world);
    environment_.setVariable("TORVANE_NATIVE_DIR", TORVANE_NATIVE_LIB_DIR);
    testing::awaitFuture(app::bridge::NativeCore::init()).value();
    services_ = std::make_unique<app::testing::TestAppServices>(store_, async::realClock());
    container_ = std::make_unique<state::ProviderContainer>(async::realClock());
    window_.set_default_size(1280, 800);
    window_.add(root_);
    panel_ = std::make_unique<torvane::app::features::workspace::WorkspacePanel>(
        torvane::app::features::ScreenContext{root_, *container_});
    root_.setContent(*panel_);
    window_.show_all();
    iterateUntil([&] { return window_.get_mapped(); });
  }

  ~World() {
    closeAll();
    panel_.reset();
    window_.remove();
    container_.reset();
    services_.reset();
  }

  torvane::app::state::ProjectAwareInstance vm(int n) const {
    GcpInstance instance;
    instance.name = vmName(n);
    instance.status = "RUNNING";
    instance.zone = kZone;
    instance.machineType = "e2-small";
    instance.labels = wire::makeList<wire::StringPair>();
    return {kProject, instance};
  }

  void closeAll() {
    for (const auto& session : workspace().state().sessions) workspace().close(session.id);
    iterateUntil([&] {
      return workspace().state().sessions.empty() &&
             container_->read(torvane::app::state::activeConnectionsProvider).empty();
    });
  }

  static std::string accountOf(int round) {
    return "round-" + std::to_string(round) + "@example.com";
  }

  // The round's own account: the native core has asked neither for it nor for its login name.
  void signInForRound(int round) {
    testing::awaitFuture(app::bridge::switchGcloudAccount(accountOf(round))).value();
  }

  torvane::app::state::WorkspaceNotifier& workspace() {
    return container_->notifier(torvane::app::state::workspaceProvider);
  }
  torvane::app::features::workspace::WorkspacePanel& panel() { return *panel_; }
  const fixtures::LocalCloud& cloud() const { return *cloud_; }

  torvane::app::features::workspace::SshTerminalTab* newestSshTab() {
    const auto& sessions = workspace().state().sessions;
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
      if (it->type == torvane::app::state::SessionType::ssh)
        return dynamic_cast<torvane::app::features::workspace::SshTerminalTab*>(
            panel_->bodyOf(it->id));
    }
    return nullptr;
  }

 private:
  fixtures::IsolatedEnvironment environment_;
  fixtures::SshdServer sshd_;
  std::unique_ptr<fixtures::LocalCloud> cloud_;
  app::testing::FakePreferenceStore store_;
  std::unique_ptr<app::testing::TestAppServices> services_;
  std::unique_ptr<state::ProviderContainer> container_;
  Gtk::Window window_;
  ui::RootLayer root_;
  std::unique_ptr<torvane::app::features::workspace::WorkspacePanel> panel_;
};

// One world for both benchmarks (the native core starts once per process), with a VM per round
// of each.
World& sharedWorld() {
  static World* shared = new World(2 * bench::roundCount());
  return *shared;
}

// When each CLI run and each request that began after `since` (wall-clock seconds) began.
void printTrace(const fixtures::LocalCloud& cloud, double since) {
  if (!std::getenv("TORVANE_BENCH_TRACE")) return;
  for (const json& run : cloud.cliInvocations()) {
    const double at = run.value("at", 0.0);
    if (at < since) continue;
    std::string argv;
    for (const json& arg : run["argv"]) argv += " " + arg.get<std::string>();
    std::fprintf(stderr, "  +%6.0f ms  cli%s\n", (at - since) * 1000, argv.c_str());
  }
  for (const json& request : cloud.requests()) {
    const double at = request.value("at", 0.0);
    if (at < since) continue;
    std::fprintf(stderr, "  +%6.0f ms  %s %s\n", (at - since) * 1000,
                 request.value("method", "").c_str(), request.value("path", "").c_str());
  }
}

// "Connect SSH" pressed on the overview of a VM not used before until its prompt is drawn.
double connectFromTheOverview(World& w, int vm) {
  w.workspace().openOverview(w.vm(vm));
  iterateUntil([&] { return ui::findByName(w.panel(), "overview-ssh") != nullptr; });
  auto* button = dynamic_cast<Gtk::Button*>(ui::findByName(w.panel(), "overview-ssh"));
  const double since = wallSeconds();
  const Clock::time_point clicked = Clock::now();
  button->clicked();
  torvane::app::features::workspace::SshTerminalTab* tab = w.newestSshTab();
  iterateUntil(
      [&] { return tab && tab->controller() && promptShown(tab->controller()->terminal()); });
  const double ms = millisecondsSince(clicked);
  printTrace(w.cloud(), since);
  w.closeAll();
  return ms;
}

// The floor: the CLI's own ssh through an IAP tunnel to the same VM, started straight in a
// terminal view, until the same prompt is drawn.
double connectWithTheCli(const std::string& name) {
  Gtk::Window window;
  window.set_default_size(1100, 700);
  GtkWidget* terminal = vte_terminal_new();
  window.add(*Glib::wrap(terminal));
  window.show_all();
  iterateUntil([&] { return window.get_mapped(); });
  const std::string zone = std::string("--zone=") + kZone;
  const std::string project = std::string("--project=") + kProject;
  const char* argv[] = {"gcloud",
                        "compute",
                        "ssh",
                        name.c_str(),
                        zone.c_str(),
                        project.c_str(),
                        "--tunnel-through-iap",
                        "--quiet",
                        "--strict-host-key-checking=no",
                        nullptr};
  GPid pid = 0;
  const Clock::time_point started = Clock::now();
  vte_terminal_spawn_async(
      VTE_TERMINAL(terminal), VTE_PTY_DEFAULT, nullptr, const_cast<char**>(argv), nullptr,
      G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, -1, nullptr,
      +[](VteTerminal*, GPid child, GError*, gpointer out) { *static_cast<GPid*>(out) = child; },
      &pid);
  iterateUntil([&] { return promptShown(terminal); });
  const double ms = millisecondsSince(started);
  if (pid > 0) ::kill(pid, SIGTERM);
  window.remove();
  return ms;
}

// Ours and the floor alternately, each round on a VM of its own.
void BM_ConnectSshBesideTheClisOwnSsh(benchmark::State& state) {
  World& w = sharedWorld();
  bench::Rounds rounds(state);
  int vm = 0;
  for (auto _ : state) {
    w.signInForRound(vm);
    const double ours = connectFromTheOverview(w, vm);
    const double cli = connectWithTheCli(vmName(vm++));
    rounds.add("ours_ms", ours);
    rounds.add("cli_floor_ms", cli);
    state.SetIterationTime(ours / 1000.0);
  }
}

// What a start reads before the user can click (the CLI installed, signed in: its accounts and a
// token), then the time the user takes to find the VM: more than one read is shared for.
void startAsTheProgramDoes() {
  testing::awaitFuture(app::bridge::checkGcloudInstalled()).value();
  testing::awaitFuture(app::bridge::checkGcloudAuth()).value();
  testing::awaitFuture(app::bridge::listGcloudAccounts()).value();
  // The loop is kept turning meanwhile, without waiting on it: nothing may wake it.
  const auto found = Clock::now() + kFindingTheVm;
  while (Clock::now() < found) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The first connect after a start: each round signs in as an account of its own (whose login
// name nothing has asked yet), reads what the start reads, waits as a user does, and connects.
void BM_FirstConnectAfterAStart(benchmark::State& state) {
  World& w = sharedWorld();
  bench::Rounds rounds(state);
  int vm = bench::roundCount();
  for (auto _ : state) {
    w.signInForRound(vm);
    startAsTheProgramDoes();
    const double ours = connectFromTheOverview(w, vm);
    const double cli = connectWithTheCli(vmName(vm++));
    rounds.add("ours_ms", ours);
    rounds.add("cli_floor_ms", cli);
    rounds.add("ratio", ours / cli);
    state.SetIterationTime(ours / 1000.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv) || !torvane::bench::displayAndBusPresent("connect_ssh_bench")) {
    return 0;
  }
  Gtk::Main::init_gtkmm_internals();
  benchmark::Initialize(&argc, argv);
  torvane::bench::registerRounds("BM_ConnectSshBesideTheClisOwnSsh",
                                 BM_ConnectSshBesideTheClisOwnSsh);
  torvane::bench::registerRounds("BM_FirstConnectAfterAStart", BM_FirstConnectAfterAStart);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
