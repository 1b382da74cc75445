// The workspace in use, against the real native core, the real CLI with the local cloud and a
// loopback OpenSSH server: opening an SSH tab from the overview's button until the first remote
// byte is drawn, paired with the system ssh run straight in a terminal view to the same server;
// and twenty open tabs, ten of them live terminals, with the process's resident memory and the
// time from a tab switch to the frame that shows it. Needs a display.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>
#include <vte/vte.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/src/bridge/api/bridge_generated.h"
#include "app/src/features/gcloud_provider/connections_notifier.h"
#include "app/src/features/workspace/bodies/ssh_terminal_tab.h"
#include "app/src/features/workspace/workspace_panel.h"
#include "app/src/features/workspace/workspace_provider.h"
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
constexpr int kTabs = 20;

void iterateUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  while (!done() && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string terminalText(GtkWidget* terminal) {
  g_autofree char* text = vte_terminal_get_text(VTE_TERMINAL(terminal), nullptr, nullptr, nullptr);
  return text ? text : "";
}

bool hasRemoteText(GtkWidget* terminal) {
  return terminalText(terminal).find_first_not_of(" \n") != std::string::npos;
}

struct Drawn {
  // From `start` to the end of the frame that showed it.
  double totalMs = 0;
  // Of that, the frame itself: its layout and paint.
  double frameMs = 0;
};

// Waits until `ready` holds and the window has then painted a frame.
Drawn untilDrawn(Gtk::Window& window, Clock::time_point start, const std::function<bool()>& ready) {
  iterateUntil(ready);
  struct Frame {
    std::optional<Clock::time_point> layout;
    std::optional<Clock::time_point> painted;
  } frame;
  GdkFrameClock* frames = gdk_window_get_frame_clock(window.get_window()->gobj());
  const gulong layout = g_signal_connect_swapped(frames, "before-paint", G_CALLBACK(+[](Frame* f) {
                                                   if (!f->layout) f->layout = Clock::now();
                                                 }),
                                                 &frame);
  const gulong painted = g_signal_connect_swapped(frames, "after-paint", G_CALLBACK(+[](Frame* f) {
                                                    if (f->layout) f->painted = Clock::now();
                                                  }),
                                                  &frame);
  gtk_widget_queue_draw(GTK_WIDGET(window.gobj()));
  iterateUntil([&] { return frame.painted.has_value(); });
  g_signal_handler_disconnect(frames, layout);
  g_signal_handler_disconnect(frames, painted);
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  if (!frame.painted) return {ms(Clock::now() - start), 0};
  return {ms(*frame.painted - start), ms(*frame.painted - *frame.layout)};
}

long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The cloud with `vms` instances whose port 22 leads to the server, the native core started on it,
// and the workspace panel shown.
class World {
 public:
  World(int vms) {
    sshd_.installUserKeyAsGoogleComputeEngine(environment_.home());
    json world =
        fixtures::LocalCloud::withActiveAccountUser(fixtures::LocalCloud::defaultWorld(), sshd_.userName());
    for (int n = 0; n < vms; ++n) {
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
    testing::awaitFuture(bridge::NativeCore::init()).value();
    services_ = std::make_unique<app::testing::TestAppServices>(store_, async::realClock());
    container_ = std::make_unique<state::ProviderContainer>(async::realClock());
    window_.set_default_size(1280, 800);
    window_.add(root_);
    panel_ = std::make_unique<app::WorkspacePanel>(app::ScreenContext{root_, *container_});
    root_.setContent(*panel_);
    window_.show_all();
    iterateUntil([&] { return window_.get_mapped(); });
  }

  ~World() {
    for (const auto& session : workspace().state().sessions) workspace().close(session.id);
    iterateUntil([&] { return container_->read(app::activeConnectionsProvider).empty(); });
    panel_.reset();
    window_.remove();
    container_.reset();
    services_.reset();
  }

  static std::string vmName(int n) { return "vm-" + std::to_string(n); }

  app::ProjectAwareInstance vm(int n) const {
    GcpInstance instance;
    instance.name = vmName(n);
    instance.status = "RUNNING";
    instance.zone = kZone;
    instance.machineType = "e2-small";
    instance.labels = wire::makeList<wire::StringPair>();
    return {kProject, instance};
  }

  app::WorkspaceNotifier& workspace() { return container_->notifier(app::workspaceProvider); }
  app::WorkspacePanel& panel() { return *panel_; }
  Gtk::Window& window() { return window_; }
  const fixtures::SshdServer& sshd() const { return sshd_; }

  // The SSH tab opened last, once its terminal shows the remote side's first bytes.
  app::SshTerminalTab* newestSshTab() {
    const auto& sessions = workspace().state().sessions;
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
      if (it->type == app::SessionType::ssh)
        return dynamic_cast<app::SshTerminalTab*>(panel_->bodyOf(it->id));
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
  std::unique_ptr<app::WorkspacePanel> panel_;
};

World& world() {
  static World* shared = new World(kTabs / 2);
  return *shared;
}

bool remoteTextShown(app::SshTerminalTab* tab) {
  return tab && tab->controller() && hasRemoteText(tab->controller()->terminal());
}

void BM_OpenSshTabFromTheOverview(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    const std::string overview = w.workspace().openOverview(w.vm(0));
    iterateUntil([&] { return ui::findByName(w.panel(), "overview-connect-ssh") != nullptr; });
    auto* button = dynamic_cast<Gtk::Button*>(ui::findByName(w.panel(), "overview-connect-ssh"));
    const Clock::time_point clicked = Clock::now();
    button->clicked();
    app::SshTerminalTab* tab = w.newestSshTab();
    state.SetIterationTime(
        untilDrawn(w.window(), clicked, [&] { return remoteTextShown(tab); }).totalMs / 1000.0);
    state.PauseTiming();
    for (const auto& session : w.workspace().state().sessions) w.workspace().close(session.id);
    iterateUntil([&] { return w.workspace().state().sessions.empty(); });
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenSshTabFromTheOverview)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The floor: the system ssh spawned straight into a terminal view, to the same server.
void BM_SshStraightInATerminal(benchmark::State& state) {
  World& w = world();
  const std::string port = std::to_string(w.sshd().port());
  const std::string key = w.sshd().userKey().string();
  const std::string destination = w.sshd().userName() + "@127.0.0.1";
  for (auto _ : state) {
    Gtk::Window window;
    window.set_default_size(1100, 700);
    GtkWidget* terminal = vte_terminal_new();
    window.add(*Glib::wrap(terminal));
    window.show_all();
    iterateUntil([&] { return window.get_mapped(); });
    const char* argv[] = {"ssh",
                          "-p",
                          port.c_str(),
                          "-i",
                          key.c_str(),
                          "-o",
                          "IdentitiesOnly=yes",
                          "-o",
                          "StrictHostKeyChecking=no",
                          "-o",
                          "UserKnownHostsFile=/dev/null",
                          "-o",
                          "LogLevel=ERROR",
                          destination.c_str(),
                          nullptr};
    const Clock::time_point started = Clock::now();
    vte_terminal_spawn_async(VTE_TERMINAL(terminal), VTE_PTY_DEFAULT, nullptr,
                             const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                             nullptr, nullptr, -1, nullptr, nullptr, nullptr);
    state.SetIterationTime(
        untilDrawn(window, started, [&] { return hasRemoteText(terminal); }).totalMs / 1000.0);
    state.PauseTiming();
    window.remove();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SshStraightInATerminal)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

// Ten VMs, each with its overview and a live SSH tab. Every tab is shown once first (its first
// layout counts apart); each iteration then switches to the next tab and waits for the frame that
// shows it. The time to that frame includes the wait for the display's next frame; the work of
// the switch is the part before it and the frame's own layout and paint.
void BM_SwitchAmongTwentyTabs(benchmark::State& state) {
  World& w = world();
  const long before = residentKilobytes();
  for (int n = 0; n < kTabs / 2; ++n) {
    w.workspace().openOverview(w.vm(n));
    w.workspace().openSsh(w.vm(n));
  }
  std::vector<std::string> ids;
  for (const auto& session : w.workspace().state().sessions) ids.push_back(session.id);
  iterateUntil([&] {
    for (const std::string& id : ids) {
      auto* tab = dynamic_cast<app::SshTerminalTab*>(w.panel().bodyOf(id));
      if (tab && !remoteTextShown(tab)) return false;
    }
    return true;
  });
  double firstShowLongest = 0;
  for (const std::string& id : ids) {
    const Clock::time_point switched = Clock::now();
    w.workspace().focus(id);
    firstShowLongest =
        std::max(firstShowLongest, untilDrawn(w.window(), switched, [] { return true; }).totalMs);
  }
  state.counters["tabs"] = static_cast<double>(ids.size());
  state.counters["rss_mb_before"] = before / 1024.0;
  state.counters["rss_mb_with_tabs"] = residentKilobytes() / 1024.0;
  state.counters["first_show_longest_ms"] = firstShowLongest;
  size_t next = 0;
  double longest = 0;
  double work = 0;
  double longestWork = 0;
  for (auto _ : state) {
    const std::string id = ids[next++ % ids.size()];
    const Clock::time_point switched = Clock::now();
    w.workspace().focus(id);
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    const double handled = millisecondsSince(switched);
    const Drawn drawn = untilDrawn(w.window(), switched, [] { return true; });
    longest = std::max(longest, drawn.totalMs);
    work += handled + drawn.frameMs;
    longestWork = std::max(longestWork, handled + drawn.frameMs);
    state.SetIterationTime(drawn.totalMs / 1000.0);
  }
  state.counters["longest_to_frame_ms"] = longest;
  state.counters["work_ms"] = work / static_cast<double>(state.iterations());
  state.counters["longest_work_ms"] = longestWork;
}
BENCHMARK(BM_SwitchAmongTwentyTabs)->Iterations(40)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
