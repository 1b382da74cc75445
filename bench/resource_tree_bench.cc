// The resource tree at 1,000, 10,000 and 50,000 instances (10 projects, 4 zones each): building
// the rows and filling the model, and, with a display, a search keystroke and the clearing of the
// search, each timed until the window has drawn the frame that shows it.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/src/features/resource_tree/instance_tree_model.h"
#include "bench/shown_tree.h"

namespace {

using namespace torvane;
using namespace torvane::app;
using bench::Fleet;
using bench::ShownTree;

void BM_LayoutAndFill(benchmark::State& state) {
  const Fleet fleet(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    torvane::app::features::resource_tree::InstanceTreeModel model;
    benchmark::DoNotOptimize(model.apply(model.compare(fleet.layoutFor("").rows, false),
                                         torvane::app::features::resource_tree::Telling::topLevel));
  }
  state.counters["rows"] = static_cast<double>(fleet.layoutFor("").rows.size());
}
BENCHMARK(BM_LayoutAndFill)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

const char* const kKeystrokes[] = {"w", "we", "web", "web-", "web-1", "web-", "web", "we", "w", ""};

void BM_KeystrokeDrawn(benchmark::State& state) {
  const Fleet fleet(static_cast<int>(state.range(0)));
  ShownTree tree(fleet);
  std::size_t next = 0;
  for (auto _ : state) {
    state.SetIterationTime(tree.type(kKeystrokes[next++ % std::size(kKeystrokes)]).count());
  }
}

void BM_ClearSearchDrawn(benchmark::State& state) {
  const Fleet fleet(static_cast<int>(state.range(0)));
  ShownTree tree(fleet);
  for (auto _ : state) {
    tree.type("web-1");
    state.SetIterationTime(tree.type("").count());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool display = gtk_init_check(&argc, &argv);
  Gtk::Main::init_gtkmm_internals();
  if (display) {
    // Each keystroke waits out a frame interval first: a fixed count keeps the run short.
    for (benchmark::internal::Benchmark* bench :
         {benchmark::RegisterBenchmark("BM_KeystrokeDrawn", BM_KeystrokeDrawn)->Iterations(50),
          benchmark::RegisterBenchmark("BM_ClearSearchDrawn", BM_ClearSearchDrawn)
              ->Iterations(20)}) {
      bench->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
