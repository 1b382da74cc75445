// The real program (build/bundle/torvane-desktop) from its start until the tree holds the rows of
// ten stored projects of 200 instances each, listed through the real CLI against the local cloud,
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
constexpr int kInstancesPerProject = 200;
constexpr auto kLimit = std::chrono::minutes(5);

struct Fleet {
  nlohmann::json world;
  std::vector<std::string> projects;
};

// Ten projects of 200 instances in four zones, of a few machine types each, the active account a
// member of each.
Fleet tenProjects() {
  Fleet fleet{LocalCloud::defaultWorld(), {}};
  const char* const zones[] = {"us-central1-a", "us-east1-b", "europe-west1-c", "asia-east1-a"};
  const char* const types[] = {"e2-micro", "e2-medium", "e2-standard-4", "n1-standard-1",
                               "n2-standard-2"};
  for (int p = 0; p < kProjects; ++p) {
    const std::string id = "fleet-" + std::to_string(p);
    fleet.projects.push_back(id);
    fleet.world["projects"].push_back(
        {{"id", id}, {"members", {{"ada@example.com", nlohmann::json::object()}}}});
    for (int i = 0; i < kInstancesPerProject; ++i) {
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
  Seconds lastRows{};   // every project's rows are in the tree
  Seconds refreshed{};  // and every size its listing lacked is filled in
};

// The program logs each project's listing as it puts the rows in, and the end of the refresh.
ToRows programToLastRows(const Fleet& fleet, const std::optional<std::filesystem::path>& bundle) {
  IsolatedEnvironment env;
  LocalCloud cloud(env, fleet.world);
  fixtures::writeDesktopPreferences(env, {{"selected_project_ids", fleet.projects}});
  env.setVariable("G_MESSAGES_DEBUG", "torvane");
  std::set<std::string> waiting(fleet.projects.begin(), fleet.projects.end());
  const auto start = Clock::now();
  DesktopProgram program(env, bundle, false);
  ToRows result;
  const auto deadline = start + kLimit;
  while (Clock::now() < deadline) {
    const auto line = program.process().readStdoutLine(50ms);
    program.process().readStderrLine(0ms);
    if (!line) {
      if (program.process().waitForExit(0ms)) break;
      continue;
    }
    for (auto project = waiting.begin(); project != waiting.end(); ++project) {
      const std::string listed =
          "Loaded " + std::to_string(kInstancesPerProject) + " instances for project " + *project;
      if (line->ends_with(listed)) {
        waiting.erase(project);
        if (waiting.empty()) result.lastRows = Clock::now() - start;
        break;
      }
    }
    if (waiting.empty() && line->find("All projects refreshed") != std::string::npos) {
      result.refreshed = Clock::now() - start;
      return result;
    }
  }
  throw std::runtime_error("the program never listed its projects\n" +
                           program.process().stdoutText() + program.process().stderrText());
}

// The floor: what listing the ten projects takes the CLI itself, all side by side.
Seconds cliListingsSideBySide(const Fleet& fleet) {
  IsolatedEnvironment env;
  LocalCloud cloud(env, fleet.world);
  const auto start = Clock::now();
  std::vector<std::unique_ptr<ChildProcess>> listings;
  for (const auto& project : fleet.projects) {
    listings.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "exec gcloud compute instances list --project=" + project +
                                     " --format=json --quiet >/dev/null"}));
  }
  for (auto& listing : listings) {
    const auto status =
        listing->waitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kLimit));
    if (!status || !status->exitedWith(0)) throw std::runtime_error("a CLI listing failed");
  }
  return Clock::now() - start;
}

void BM_TenProjectsToLastRow(benchmark::State& state) {
  const Fleet fleet = tenProjects();
  bench::Rounds rounds(state);
  const auto baseline = bundleNamedBy("TORVANE_BENCH_BASELINE_BUNDLE");
  for (auto _ : state) {
    const ToRows program = programToLastRows(fleet, bundleNamedBy("TORVANE_BENCH_BUNDLE"));
    const Seconds floor = cliListingsSideBySide(fleet);
    rounds.add("last_row_s", program.lastRows.count());
    rounds.add("sizes_filled_s", program.refreshed.count());
    rounds.add("cli_floor_s", floor.count());
    rounds.add("ratio", program.lastRows / floor);
    if (baseline) {
      const ToRows before = programToLastRows(fleet, baseline);
      rounds.add("baseline_last_row_s", before.lastRows.count());
      rounds.add("baseline_sizes_filled_s", before.refreshed.count());
      rounds.add("baseline_ratio", before.lastRows / floor);
    }
    state.SetIterationTime(program.lastRows.count());
  }
}

}  // namespace
}  // namespace torvane

int main(int argc, char** argv) {
  if (!torvane::bench::displayAndBusPresent("ten_projects_bench")) return 0;
  torvane::bench::registerRounds("BM_TenProjectsToLastRow", torvane::BM_TenProjectsToLastRow);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
