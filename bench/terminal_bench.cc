// Terminal throughput: 50 MB of text shown by the SSH tab's terminal, through the system ssh
// logged in to a loopback OpenSSH server (the tab's own controller, without the tunnel), against
// the floor of the same text fed straight into a terminal view. The tab also reports the longest
// time its main loop went without a turn meanwhile. Needs a display.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/window.h>
#include <vte/vte.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/src/features/workspace/terminal/ssh_terminal_controller.h"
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

void BM_SshTabThroughput(benchmark::State& state) {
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
  for (auto _ : state) {
    state.PauseTiming();
    app::SshTerminalOptions options;
    options.userName = [&] { return async::Future<std::string>::ready(sshd.userName()); };
    options.hostKeyAlias = "bench/zone/vm";
    options.tunnelProvider = [&] {
      return async::Future<std::optional<int>>::ready(static_cast<int>(sshd.port()));
    };
    options.prepareLogin = [](int, std::string) {
      return async::Future<void>::ready();
    };
    options.supportDirectory = [&] {
      return dir.path();
    };
    options.identityFile = [&] {
      return sshd.userKey();
    };
    options.clock = &async::realClock();
    auto controller = app::SshTerminalController::create(options);
    Shown shown(controller->terminal());
    async::spawn(controller->start());
    iterateUntil([&] {
      return controller->phase() != app::TerminalPhase::connectingTunnel &&
             controller->phase() != app::TerminalPhase::launching;
    });
    const std::string command = "cat " + (dir / "text").string() + "; exit\n";
    state.ResumeTiming();
    StallMeter stalls;
    vte_terminal_feed_child(VTE_TERMINAL(controller->terminal()), command.data(),
                            static_cast<gssize>(command.size()));
    iterateUntil([&] { return controller->phase() != app::TerminalPhase::connected; });
    state.counters["longest_stall_ms"] = stalls.longestMs();
    state.PauseTiming();
    controller->dispose();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_SshTabThroughput)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
