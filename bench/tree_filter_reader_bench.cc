// One search keystroke in the resource tree of 2,000 instances that filters it to about a fifth,
// and the clearing of the search, while assistive technology follows the tree: the main thread's
// time from the keystroke to the frame that shows it, with the accessibility bridge on and a
// stand-in for a screen reader (screen_reader_stand_in.py) registered on the accessibility bus.
// The stand-in has read either the rows on screen, as a screen reader has, or every row, as the
// tests' driver does when it looks for one. Each round types with each of them and then with none,
// so all see the same load. Needs a display and a session bus (scripts/bench gives it both).
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "bench/rounds.h"
#include "bench/shown_tree.h"
#include "tests/fixtures/support/child_process.h"

namespace {

using namespace torvane;
using bench::Fleet;
using bench::ShownTree;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kInstances = 2000;
// Matches project-9's rows and the instances with a 9 in their name.
constexpr const char* kKeystroke = "9";

// Runs the main loop for `span`: what the bridge and the bus have to say arrives meanwhile.
void pumpFor(std::chrono::milliseconds span) {
  const auto end = Clock::now() + span;
  while (Clock::now() < end) {
    while (gtk_events_pending()) gtk_main_iteration();
    g_usleep(1000);
  }
}

enum class Read { onScreen, everyRow };

class ScreenReader {
 public:
  explicit ScreenReader(Read read)
      : process_({"/usr/bin/python3", TORVANE_SCREEN_READER_STAND_IN, std::to_string(getpid()),
                  read == Read::everyRow ? "every-row" : "on-screen"}) {
    const auto deadline = Clock::now() + 60s;
    while (Clock::now() < deadline) {
      pumpFor(10ms);
      const auto line = process_.readStdoutLine(10ms);
      if (line && *line == "ready") {
        // The bridge learns of the new listeners from the registry's signals.
        pumpFor(500ms);
        return;
      }
    }
    throw std::runtime_error("the screen reader stand-in never registered\n" +
                             process_.stderrText());
  }

 private:
  fixtures::ChildProcess process_;
};

struct Keystroke {
  double filterMs = 0;
  double clearMs = 0;
};

Keystroke typeAndClear(ShownTree& tree) {
  Keystroke result;
  result.filterMs = 1000 * tree.type(kKeystroke).count();
  result.clearMs = 1000 * tree.type("").count();
  return result;
}

void BM_FilterKeystrokeWithScreenReader(benchmark::State& state) {
  const Fleet fleet(kInstances);
  ShownTree tree(fleet);
  state.counters["rows"] = static_cast<double>(fleet.layoutFor("").rows.size());
  state.counters["rows_filtered"] = static_cast<double>(fleet.layoutFor(kKeystroke).rows.size());
  bench::Rounds rounds(state);
  for (auto _ : state) {
    for (const auto& [read, name] : {std::pair(Read::onScreen, "reader_on_screen"),
                                     std::pair(Read::everyRow, "reader_every_row")}) {
      Keystroke followed;
      {
        ScreenReader reader(read);
        followed = typeAndClear(tree);
      }
      rounds.add(std::string("filter_") + name + "_ms", followed.filterMs);
      rounds.add(std::string("clear_") + name + "_ms", followed.clearMs);
      if (read == Read::onScreen) state.SetIterationTime(followed.filterMs / 1000);
      // The bridge hears that the listeners are gone.
      pumpFor(500ms);
    }
    const Keystroke alone = typeAndClear(tree);
    rounds.add("filter_without_reader_ms", alone.filterMs);
    rounds.add("clear_without_reader_ms", alone.clearMs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!torvane::bench::displayAndBusPresent("tree_filter_reader_bench")) return 0;
  // The test session turns the bridge off for everyone; a screen reader's user has it on.
  unsetenv("NO_AT_BRIDGE");
  if (!gtk_init_check(&argc, &argv)) return 0;
  Gtk::Main::init_gtkmm_internals();
  torvane::bench::registerRounds("BM_FilterKeystrokeWithScreenReader",
                                 BM_FilterKeystrokeWithScreenReader);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
