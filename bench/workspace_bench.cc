// The workspace in use, against the real native core, the real CLI with the local cloud and a
// loopback OpenSSH server: "Connect SSH" on a VM's overview until the remote prompt is drawn,
// in rounds with the OS Login API answering and silent, each beside the CLI's own ssh through an
// IAP tunnel to the same server; and twenty open tabs, ten of them live terminals, with the
// process's resident memory and the time from a tab switch to the frame that shows it, beside the
// same switch in a plain stack of twenty pages. Needs a display.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>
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
constexpr int kTabs = 20;
// Each round of the connect benchmark uses three VMs of its own.
constexpr int kConnectRounds = 5;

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
    json world = fixtures::LocalCloud::withActiveAccountUser(fixtures::LocalCloud::defaultWorld(),
                                                             sshd_.userName());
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
    testing::awaitFuture(torvane::app::bridge::NativeCore::init()).value();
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
    for (const auto& session : workspace().state().sessions) workspace().close(session.id);
    iterateUntil(
        [&] { return container_->read(torvane::app::state::activeConnectionsProvider).empty(); });
    panel_.reset();
    window_.remove();
    container_.reset();
    services_.reset();
  }

  static std::string vmName(int n) { return "vm-" + std::to_string(n); }

  torvane::app::state::ProjectAwareInstance vm(int n) const {
    GcpInstance instance;
    instance.name = vmName(n);
    instance.status = "RUNNING";
    instance.zone = kZone;
    instance.machineType = "e2-small";
    instance.labels = wire::makeList<wire::StringPair>();
    return {kProject, instance};
  }

  torvane::app::state::WorkspaceNotifier& workspace() {
    return container_->notifier(torvane::app::state::workspaceProvider);
  }
  torvane::app::features::workspace::WorkspacePanel& panel() { return *panel_; }
  Gtk::Window& window() { return window_; }
  const fixtures::SshdServer& sshd() const { return sshd_; }
  const fixtures::LocalCloud& cloud() const { return *cloud_; }

  // The SSH tab opened last, once its terminal shows the remote side's first bytes.
  torvane::app::features::workspace::SshTerminalTab* newestSshTab() {
    const auto& sessions = workspace().state().sessions;
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
      if (it->type == app::state::SessionType::ssh)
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

World& world() {
  static World* shared = new World(kTabs / 2 + 3 * kConnectRounds);
  return *shared;
}

bool remoteTextShown(torvane::app::features::workspace::SshTerminalTab* tab) {
  return tab && tab->controller() && hasRemoteText(tab->controller()->terminal());
}

// The remote shell's prompt is on the last line of text: a login that has finished.
bool promptShown(GtkWidget* terminal) {
  std::string text = terminalText(terminal);
  const size_t end = text.find_last_not_of(" \n");
  if (end == std::string::npos) return false;
  return text[end] == '#' || text[end] == '$';
}

// "Connect SSH" pressed on a VM's overview until its remote prompt is drawn, on a VM not used
// before (its tunnel, key and login are all new).
double connectFromTheOverview(World& w, int vm) {
  const std::string overview = w.workspace().openOverview(w.vm(vm));
  iterateUntil([&] { return ui::findByName(w.panel(), "overview-ssh") != nullptr; });
  auto* button = dynamic_cast<Gtk::Button*>(ui::findByName(w.panel(), "overview-ssh"));
  const Clock::time_point clicked = Clock::now();
  button->clicked();
  torvane::app::features::workspace::SshTerminalTab* tab = w.newestSshTab();
  const double ms = untilDrawn(w.window(), clicked, [&] {
                      return tab && tab->controller() && promptShown(tab->controller()->terminal());
                    }).totalMs;
  for (const auto& session : w.workspace().state().sessions) w.workspace().close(session.id);
  iterateUntil([&] { return w.workspace().state().sessions.empty(); });
  return ms;
}

// The anchor: the CLI's own ssh through an IAP tunnel, which authorises the key in the VM's
// metadata too, started straight in a terminal view, until the same prompt is drawn.
double connectWithTheCli(int vm) {
  Gtk::Window window;
  window.set_default_size(1100, 700);
  GtkWidget* terminal = vte_terminal_new();
  window.add(*Glib::wrap(terminal));
  window.show_all();
  iterateUntil([&] { return window.get_mapped(); });
  const std::string name = World::vmName(vm);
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
  const Clock::time_point started = Clock::now();
  vte_terminal_spawn_async(VTE_TERMINAL(terminal), VTE_PTY_DEFAULT, nullptr,
                           const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                           nullptr, -1, nullptr, nullptr, nullptr);
  const double ms = untilDrawn(window, started, [&] { return promptShown(terminal); }).totalMs;
  window.remove();
  return ms;
}

// Each round connects three new VMs: from the overview while the OS Login API answers, again
// while it does not answer at all (the VMs do not use OS Login), and with the CLI's own ssh.
void BM_ConnectSshBesideTheClisOwnSsh(benchmark::State& state) {
  World& w = world();
  bench::Rounds rounds(state);
  int vm = kTabs / 2;
  for (auto _ : state) {
    const double answered = connectFromTheOverview(w, vm++);
    w.cloud().changeSettings({{"os_login_answers", false}});
    const double silent = connectFromTheOverview(w, vm++);
    w.cloud().changeSettings({{"os_login_answers", true}});
    const double cli = connectWithTheCli(vm++);
    rounds.add("overview_ms", answered);
    rounds.add("overview_os_login_silent_ms", silent);
    rounds.add("cli_ssh_ms", cli);
    state.SetIterationTime(answered / 1000.0);
  }
}
BENCHMARK(BM_ConnectSshBesideTheClisOwnSsh)
    ->Iterations(kConnectRounds)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The anchor of a tab switch: a plain stack of twenty pages, ten of them terminals showing text,
// switched in a window of the same size.
class PlainStack {
 public:
  PlainStack() {
    window_.set_default_size(1280, 800);
    window_.add(stack_);
    for (int n = 0; n < kTabs; ++n) {
      Gtk::Widget* page = nullptr;
      if (n % 2) {
        GtkWidget* terminal = vte_terminal_new();
        const std::string text =
            "a remote shell's prompt in terminal " + std::to_string(n) + "\r\n$ ";
        vte_terminal_feed(VTE_TERMINAL(terminal), text.data(), static_cast<gssize>(text.size()));
        page = Gtk::manage(Glib::wrap(terminal));
      } else {
        page = Gtk::manage(new Gtk::Label("An overview " + std::to_string(n)));
      }
      stack_.add(*page, std::to_string(n));
    }
    window_.show_all();
    iterateUntil([&] { return window_.get_mapped(); });
  }
  Gtk::Window& window() { return window_; }
  void show(int n) { stack_.set_visible_child(std::to_string(n % kTabs)); }

 private:
  Gtk::Window window_;
  Gtk::Stack stack_;
};

// Ten VMs, each with its overview and a live SSH tab. Every tab is shown once first (its first
// layout counts apart); each iteration then switches to the next tab and waits for the frame that
// shows it, and does the same in the plain stack. The time to that frame includes the wait for
// the display's next frame; the work of the switch is the part before it and the frame's own
// layout and paint.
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
      auto* tab =
          dynamic_cast<torvane::app::features::workspace::SshTerminalTab*>(w.panel().bodyOf(id));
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
  PlainStack plain;
  bench::Rounds rounds(state);
  size_t next = 0;
  for (auto _ : state) {
    const std::string id = ids[next % ids.size()];
    const Clock::time_point switched = Clock::now();
    w.workspace().focus(id);
    // Only what the switch does at once: running the loop here would paint the frame that shows
    // it, and the wait below would then be for the display's next frame, a refresh later.
    const double handled = millisecondsSince(switched);
    Gtk::Widget* body = w.panel().bodyOf(id);
    const Drawn drawn = untilDrawn(w.window(), switched, [&] { return body->get_mapped(); });
    rounds.add("to_frame_ms", drawn.totalMs);
    rounds.add("work_ms", handled + drawn.frameMs);
    state.SetIterationTime(drawn.totalMs / 1000.0);

    const Clock::time_point shown = Clock::now();
    plain.show(static_cast<int>(next));
    rounds.add("plain_stack_to_frame_ms",
               untilDrawn(plain.window(), shown, [] { return true; }).totalMs);
    ++next;
  }
}
BENCHMARK(BM_SwitchAmongTwentyTabs)->Iterations(40)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
