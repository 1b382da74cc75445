// The real program (build/bundle/torvane-desktop), with the accessibility bus as a user's desktop
// has it, from exec until the frame that draws the rows of ten stored projects is painted (50, 200
// and 1,000 instances each), listed against the local cloud with the real CLI's credentials,
// beside its floor: the same ten `gcloud compute instances list` run side by side. Each round
// starts the program and then runs the floor, so both see the same load. Needs a display and a
// session bus (scripts/bench gives it both).
//
// TORVANE_BENCH_BUNDLE=DIR runs the bundle in DIR (a copy of another build's build/bundle) instead
// of this build's; TORVANE_BENCH_BASELINE_BUNDLE=DIR also runs the bundle in DIR in each round, to
// compare two builds under the same load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/rounds.h"
#include "tests/fixtures/desktop/desktop_program.h"
#include "tests/fixtures/local_cloud/local_cloud.h"

namespace torvane {
namespace {

using fixtures::ChildProcess;
using fixtures::DesktopProgram;
using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using namespace std::chrono_literals;

constexpr int kProjects = 10;
constexpr auto kLimit = std::chrono::minutes(5);

struct Fleet {
  nlohmann::json world;
  std::vector<std::string> projects;
  int perProject = 0;
};

// Ten projects of `perProject` instances in four zones, of a few machine types each, the active
// account a member of each.
Fleet tenProjects(int perProject) {
  Fleet fleet{LocalCloud::defaultWorld(), {}, perProject};
  const char* const zones[] = {"us-central1-a", "us-east1-b", "europe-west1-c", "asia-east1-a"};
  const char* const types[] = {"e2-micro", "e2-medium", "e2-standard-4", "n1-standard-1",
                               "n2-standard-2"};
  for (int p = 0; p < kProjects; ++p) {
    const std::string id = "fleet-" + std::to_string(p);
    fleet.projects.push_back(id);
    fleet.world["projects"].push_back(
        {{"id", id}, {"members", {{"ada@example.com", nlohmann::json::object()}}}});
    for (int i = 0; i < perProject; ++i) {
      fleet.world["instances"].push_back({{"project", id},
                                          {"zone", zones[i % 4]},
                                          {"name", id + "-vm-" + std::to_string(i)},
                                          {"status", i % 3 ? "RUNNING" : "TERMINATED"},
                                          {"machine_type", types[i % 5]}});
    }
  }
  return fleet;
}

std::optional<std::filesystem::path> bundleNamedBy(const char* variable) {
  const char* chosen = std::getenv(variable);
  if (!chosen || !*chosen) return std::nullopt;
  return std::filesystem::path(chosen);
}

struct ToRows {
  Seconds listingsStarted{};  // the program starts the listings
  Seconds lastListing{};      // the last of them has answered
  Seconds lastRows{};         // every project's rows are in the tree
  Seconds drawn{};            // the frame that shows them is painted
  Seconds refreshed{};        // and every size its listing lacked is filled in
};

// The program logs the start of the listings, each project's listing as it answers, the number of
// instances the tree shows whenever it changes, and the end of the refresh.
ToRows programToLastRows(const Fleet& fleet, const std::optional<std::filesystem::path>& bundle) {
  IsolatedEnvironment env;
  LocalCloud cloud(env, fleet.world);
  fixtures::writeDesktopPreferences(env, {{"selected_project_ids", fleet.projects}});
  env.setVariable("G_MESSAGES_DEBUG", "torvane");
  std::set<std::string> waiting(fleet.projects.begin(), fleet.projects.end());
  const std::string all = std::to_string(kProjects * fleet.perProject);
  const std::string allShown = "The tree shows " + all + " instances";
  const std::string allDrawn = "The tree drew " + all + " instances";
  bool refreshEnded = false;
  const auto start = Clock::now();
  DesktopProgram program(env, bundle);
  ToRows result;
  const auto deadline = start + kLimit;
  while (Clock::now() < deadline) {
    const auto line = program.process().readStdoutLine(50ms);
    program.process().readStderrLine(0ms);
    if (!line) {
      if (program.process().waitForExit(0ms)) break;
      continue;
    }
    const Seconds now = Clock::now() - start;
    if (line->find("Refreshing " + std::to_string(kProjects) + " projects") != std::string::npos) {
      result.listingsStarted = now;
    }
    for (auto project = waiting.begin(); project != waiting.end(); ++project) {
      const std::string listed =
          "Loaded " + std::to_string(fleet.perProject) + " instances for project " + *project;
      if (line->ends_with(listed)) {
        waiting.erase(project);
        if (waiting.empty()) result.lastListing = now;
        break;
      }
    }
    if (line->ends_with(allShown)) result.lastRows = now;
    if (line->ends_with(allDrawn)) result.drawn = now;
    if (waiting.empty() && line->find("All projects refreshed") != std::string::npos) {
      refreshEnded = true;
    }
    // The tree may be drawn after the refresh ended: the sizes are in once both are.
    if (refreshEnded && result.drawn > Seconds::zero()) {
      result.refreshed = now;
      return result;
    }
  }
  throw std::runtime_error("the program never listed its projects\n" +
                           program.process().stdoutText() + program.process().stderrText());
}

std::unique_ptr<ChildProcess> cliListing(const std::string& project) {
  return std::make_unique<ChildProcess>(
      std::vector<std::string>{"/bin/sh", "-c",
                               "exec gcloud compute instances list --project=" + project +
                                   " --format=json --quiet >/dev/null"});
}

// The floor: what listing the ten projects takes the CLI itself, all side by side. A listing that
// crashed on finding the CLI's database locked by another is made again at once, as the program
// makes it again.
Seconds cliListingsSideBySide(const Fleet& fleet) {
  IsolatedEnvironment env;
  LocalCloud cloud(env, fleet.world);
  const auto start = Clock::now();
  std::vector<std::unique_ptr<ChildProcess>> listings;
  for (const auto& project : fleet.projects) listings.push_back(cliListing(project));
  for (size_t i = 0; i < listings.size(); ++i) {
    for (int attempt = 0;; ++attempt) {
      const auto status =
          listings[i]->waitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kLimit));
      if (status && status->exitedWith(0)) break;
      const bool locked = listings[i]->stderrText().find("database is locked") != std::string::npos;
      if (!locked || attempt == 3) {
        throw std::runtime_error("a CLI listing failed\n" + listings[i]->stderrText());
      }
      listings[i] = cliListing(fleet.projects[i]);
    }
  }
  return Clock::now() - start;
}

void BM_TenProjectsToTheDrawnFrame(benchmark::State& state) {
  const Fleet fleet = tenProjects(static_cast<int>(state.range(0)));
  bench::Rounds rounds(state);
  const auto baseline = bundleNamedBy("TORVANE_BENCH_BASELINE_BUNDLE");
  for (auto _ : state) {
    const ToRows program = programToLastRows(fleet, bundleNamedBy("TORVANE_BENCH_BUNDLE"));
    const Seconds floor = cliListingsSideBySide(fleet);
    rounds.add("listings_started_s", program.listingsStarted.count());
    rounds.add("last_listing_s", program.lastListing.count());
    rounds.add("last_row_s", program.lastRows.count());
    rounds.add("drawn_s", program.drawn.count());
    rounds.add("sizes_filled_s", program.refreshed.count());
    rounds.add("cli_floor_s", floor.count());
    rounds.add("ratio", program.drawn / floor);
    if (baseline) {
      const ToRows before = programToLastRows(fleet, baseline);
      rounds.add("baseline_listings_started_s", before.listingsStarted.count());
      rounds.add("baseline_last_row_s", before.lastRows.count());
      rounds.add("baseline_drawn_s", before.drawn.count());
      rounds.add("baseline_sizes_filled_s", before.refreshed.count());
      rounds.add("baseline_ratio", before.drawn / floor);
    }
    state.SetIterationTime(program.drawn.count());
  }
}

}  // namespace
}  // namespace torvane

int main(int argc, char** argv) {
  if (!torvane::bench::displayAndBusPresent("ten_projects_bench")) return 0;
  benchmark::RegisterBenchmark("BM_TenProjectsToTheDrawnFrame",
                               torvane::BM_TenProjectsToTheDrawnFrame)
      ->ArgName("vms_per_project")
      ->Arg(50)
      ->Arg(200)
      ->Arg(1000)
      ->Iterations(torvane::bench::roundCount())
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
