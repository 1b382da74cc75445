// The resource tree with 10 projects of 1,000 instances: building the rows and filling the store,
// and one search keystroke (filter, rows, refill). With a display, also the tree view itself.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "app/src/features/resource_tree/instance_match.h"
#include "app/src/features/resource_tree/instance_tree_view.h"
#include "app/src/features/resource_tree/tree_layout.h"
#include "app/src/features/resource_tree/tree_store.h"

namespace {

using namespace torvane;
using namespace torvane::app;

constexpr int kProjects = 10;
constexpr int kInstancesPerProject = 1000;
const char* const kZones[] = {"us-central1-a", "us-east1-b", "europe-west1-c", "asia-east1-a"};
const char* const kStatuses[] = {"RUNNING", "STOPPED", "RUNNING", "SUSPENDED"};

std::vector<ProjectAwareInstance> fleet() {
  std::vector<ProjectAwareInstance> all;
  for (int p = 0; p < kProjects; ++p) {
    const std::string projectId = "project-" + std::to_string(p);
    for (int i = 0; i < kInstancesPerProject; ++i) {
      GcpInstance instance;
      instance.name = (i % 3 == 0 ? "web-" : i % 3 == 1 ? "db-" : "worker-") + std::to_string(i);
      instance.status = kStatuses[i % 4];
      instance.zone = kZones[i % 4];
      instance.machineType = "e2-standard-4";
      instance.labels = std::make_shared<const std::vector<wire::StringPair>>(
          std::vector<wire::StringPair>{{"env", i % 2 ? "Production" : "staging"},
                                        {"team", "team-" + std::to_string(i % 7)}});
      all.push_back({projectId, std::move(instance)});
    }
  }
  return all;
}

struct Fixture {
  std::vector<ProjectAwareInstance> all = fleet();
  std::vector<std::string> favorites = {"project-0:us-central1-a:web-0",
                                        "project-3:us-east1-b:db-1"};
  TunnelTable tunnels;
  AccountProjects accountProjects = {{"a@example.com", {"project-0", "project-1", "project-2"}},
                                     {"b@example.com", {"project-5"}}};

  TreeLayout layoutFor(const std::string& search) const {
    InstanceFilter filter;
    filter.searchText = search;
    const TreeLayoutContext context{favorites, tunnels, std::nullopt, std::string("a@example.com"),
                                    accountProjects};
    return buildTreeLayout(filterInstances(all, filter), context);
  }
};

const char* const kKeystrokes[] = {"w", "we", "web", "web-", "web-1", "web-", "web", "we", "w", ""};

void BM_LayoutAndFillStore(benchmark::State& state) {
  const Fixture fixture;
  const Glib::RefPtr<Gtk::TreeStore> store = createTreeStore();
  for (auto _ : state) {
    const TreeLayout layout = fixture.layoutFor("");
    fillTreeStore(store, layout.rows);
    benchmark::DoNotOptimize(layout.rows.size());
  }
  state.counters["rows"] = static_cast<double>(fixture.layoutFor("").rows.size());
}
BENCHMARK(BM_LayoutAndFillStore)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state) {
  const Fixture fixture;
  const Glib::RefPtr<Gtk::TreeStore> store = createTreeStore();
  std::size_t next = 0;
  for (auto _ : state) {
    const TreeLayout layout = fixture.layoutFor(kKeystrokes[next++ % std::size(kKeystrokes)]);
    fillTreeStore(store, layout.rows);
    benchmark::DoNotOptimize(layout.rows.size());
  }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// The same keystroke through the shown tree view: store refill, expansion and one drawn frame.
void BM_SearchKeystrokeInView(benchmark::State& state) {
  const Fixture fixture;
  Gtk::Window window;
  window.set_default_size(300, 800);
  auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
  auto* view = Gtk::manage(new InstanceTreeView());
  scroller->add(*view);
  window.add(*scroller);
  window.show_all();
  while (gtk_events_pending()) gtk_main_iteration();
  std::size_t next = 0;
  for (auto _ : state) {
    view->display(fixture.layoutFor(kKeystrokes[next++ % std::size(kKeystrokes)]));
    while (gtk_events_pending()) gtk_main_iteration();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool display = gtk_init_check(&argc, &argv);
  Gtk::Main::init_gtkmm_internals();
  if (display) {
    benchmark::RegisterBenchmark("BM_SearchKeystrokeInView", BM_SearchKeystrokeInView)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
