// Terminal throughput: 50 MB of text cat on a loopback OpenSSH server and shown by the SSH tab's
// terminal through the system ssh (the tab's own controller, without the tunnel), in rounds beside
// a plain terminal view that runs the same ssh itself, as a desktop terminal does; and the floor of
// the same text fed straight into a terminal view. Each reports the longest time its main loop
// went without a turn meanwhile, up to the view's showing the last of the text. Needs a display.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/window.h>
#include <vte/vte.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/src/features/workspace/terminal/ssh_terminal_controller.h"
#include "bench/rounds.h"
#include "tests/fixtures/support/sshd_server.h"
#include "tests/fixtures/support/temp_dir.h"

namespace {

using namespace torvane;
using Clock = std::chrono::steady_clock;

constexpr size_t kBytes = 50u * 1024 * 1024;

std::string textLine(size_t n) {
  return "line " + std::to_string(n) + " of the throughput text: the quick brown fox jumps\r\n";
}

// The longest gap between two turns of the main loop while it is measured.
class StallMeter {
 public:
  StallMeter() {
    last_ = Clock::now();
    source_ = g_timeout_add(5, &StallMeter::tick, this);
  }
  ~StallMeter() { g_source_remove(source_); }
  double longestMs() const { return longest_.count() / 1000.0; }

 private:
  static gboolean tick(gpointer self) {
    auto* meter = static_cast<StallMeter*>(self);
    const auto now = Clock::now();
    meter->longest_ = std::max(
        meter->longest_, std::chrono::duration_cast<std::chrono::microseconds>(now - meter->last_));
    meter->last_ = now;
    return G_SOURCE_CONTINUE;
  }
  Clock::time_point last_;
  std::chrono::microseconds longest_{0};
  guint source_ = 0;
};

void iterateUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

struct Shown {
  Gtk::Window window;
  explicit Shown(GtkWidget* terminal) {
    window.set_default_size(1100, 700);
    window.add(*Glib::wrap(terminal));
    window.show_all();
    iterateUntil([&] { return window.get_mapped(); });
  }
  ~Shown() { window.remove(); }
};

void BM_TerminalFloor(benchmark::State& state) {
  std::string chunk;
  for (size_t n = 0; chunk.size() < 64 * 1024; ++n) chunk += textLine(n);
  for (auto _ : state) {
    GtkWidget* terminal = vte_terminal_new();
    g_object_ref_sink(terminal);
    vte_terminal_set_scrollback_lines(VTE_TERMINAL(terminal), 10000);
    {
      Shown shown(terminal);
      for (size_t fed = 0; fed < kBytes; fed += chunk.size()) {
        vte_terminal_feed(VTE_TERMINAL(terminal), chunk.data(), static_cast<gssize>(chunk.size()));
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
      }
    }
    g_object_unref(terminal);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_TerminalFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The remote shell's prompt is on the last line of text: the login has finished.
bool promptShown(GtkWidget* terminal) {
  g_autofree char* text = vte_terminal_get_text(VTE_TERMINAL(terminal), nullptr, nullptr, nullptr);
  const std::string shown = text ? text : "";
  const size_t end = shown.find_last_not_of(" \n");
  return end != std::string::npos && (shown[end] == '#' || shown[end] == '$');
}

struct Cat {
  double ms = 0;
  double longestStallMs = 0;
};

// Types the command into a logged-in terminal and waits until `ended` holds and the view has shown
// the last of the output: its text has not changed for kQuiet, five of its turns.
Cat catInto(GtkWidget* terminal, const std::string& command, const std::function<bool()>& ended) {
  constexpr auto kQuiet = std::chrono::milliseconds(150);
  Clock::time_point changed = Clock::now();
  const gulong handler = g_signal_connect_swapped(
      terminal, "contents-changed", G_CALLBACK(+[](Clock::time_point* at) { *at = Clock::now(); }),
      &changed);
  const Clock::time_point typed = Clock::now();
  StallMeter stalls;
  vte_terminal_feed_child(VTE_TERMINAL(terminal), command.data(),
                          static_cast<gssize>(command.size()));
  iterateUntil(ended);
  const Clock::time_point end = Clock::now();
  iterateUntil([&] { return Clock::now() - changed >= kQuiet; });
  g_signal_handler_disconnect(terminal, handler);
  return {std::chrono::duration<double, std::milli>(std::max(end, changed) - typed).count(),
          stalls.longestMs()};
}

// The SSH tab's own session (its controller, without the tunnel) logged in to the server.
Cat catInTheTab(const fixtures::SshdServer& sshd, const fixtures::TempDir& dir,
                const std::string& command) {
  torvane::app::features::workspace::SshTerminalOptions options;
  options.userName = [&] {
    return async::Future<std::string>::ready(sshd.userName());
  };
  options.hostKeyAlias = "bench/zone/vm";
  options.tunnelProvider = [&] {
    return async::Future<std::optional<int>>::ready(static_cast<int>(sshd.port()));
  };
  options.prepareLogin = [&] {
    return async::Future<std::string>::ready(sshd.userName());
  };
  options.supportDirectory = [&] {
    return dir.path();
  };
  // The server's key pinned as the first contact through a tunnel of the core's own would.
  options.pinHostKey = [&](int) {
    std::ofstream(dir.path() / "ssh_known_hosts", std::ios::app)
        << "bench/zone/vm " << sshd.hostPublicKey() << "\n";
    return async::Future<std::string>::ready("ssh-ed25519");
  };
  options.identityFile = [&] {
    return sshd.userKey();
  };
  options.clock = &async::realClock();
  auto controller = app::features::workspace::SshTerminalController::create(options);
  Shown shown(controller->terminal());
  async::spawn(controller->start());
  iterateUntil([&] { return promptShown(controller->terminal()); });
  const Cat cat = catInto(controller->terminal(), command, [&] {
    return controller->phase() != app::features::workspace::TerminalPhase::connected;
  });
  controller->dispose();
  return cat;
}

// The anchor: a plain terminal view running the system ssh itself, as a desktop terminal does,
// with the same options, to the same server.
Cat catInAPlainTerminal(const fixtures::SshdServer& sshd, const fixtures::TempDir& dir,
                        const std::string& command) {
  GtkWidget* terminal = vte_terminal_new();
  g_object_ref_sink(terminal);
  vte_terminal_set_scrollback_lines(VTE_TERMINAL(terminal), 10000);
  bool exited = false;
  g_signal_connect_swapped(terminal, "child-exited", G_CALLBACK(+[](bool* e) { *e = true; }),
                           &exited);
  const std::string port = std::to_string(sshd.port());
  const std::string key = sshd.userKey().string();
  const std::string knownHosts = "UserKnownHostsFile=" + (dir / "plain_known_hosts").string();
  const std::string destination = sshd.userName() + "@localhost";
  const char* argv[] = {"ssh",
                        "-p",
                        port.c_str(),
                        "-o",
                        "StrictHostKeyChecking=accept-new",
                        "-o",
                        knownHosts.c_str(),
                        "-i",
                        key.c_str(),
                        "-o",
                        "IdentitiesOnly=yes",
                        "--",
                        destination.c_str(),
                        nullptr};
  Cat cat;
  {
    Shown shown(terminal);
    vte_terminal_spawn_async(VTE_TERMINAL(terminal), VTE_PTY_DEFAULT, nullptr,
                             const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                             nullptr, nullptr, -1, nullptr, nullptr, nullptr);
    iterateUntil([&] { return promptShown(terminal); });
    cat = catInto(terminal, command, [&] { return exited; });
  }
  g_object_unref(terminal);
  return cat;
}

// Each round cats the text in the tab, then in the plain terminal.
void BM_CatFiftyMegabytesBesideAPlainTerminal(benchmark::State& state) {
  fixtures::SshdServer sshd;
  fixtures::TempDir dir("torvane-terminal-bench");
  {
    std::ofstream out(dir / "text");
    size_t written = 0;
    for (size_t n = 0; written < kBytes; ++n) {
      const std::string line = textLine(n);
      out << line.substr(0, line.size() - 2) << "\n";
      written += line.size() - 1;
    }
  }
  const std::string command = "cat " + (dir / "text").string() + "; exit\n";
  bench::Rounds rounds(state);
  for (auto _ : state) {
    const Cat tab = catInTheTab(sshd, dir, command);
    const Cat plain = catInAPlainTerminal(sshd, dir, command);
    rounds.add("tab_ms", tab.ms);
    rounds.add("tab_longest_stall_ms", tab.longestStallMs);
    rounds.add("plain_terminal_ms", plain.ms);
    rounds.add("plain_terminal_longest_stall_ms", plain.longestStallMs);
    rounds.add("time_ratio", tab.ms / plain.ms);
    state.SetIterationTime(tab.ms / 1000.0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_CatFiftyMegabytesBesideAPlainTerminal)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
