// The real program (build/bundle/torvane-desktop) from its start: until its window is shown with
// the first frame, until the dashboard shows the instance rows of three stored projects against
// the local cloud, and its memory once idle; the first frame and the memory beside those of a
// remote desktop client of the distribution (GTK 3 too) started the same way. Needs a display and
// a session bus (scripts/bench gives it both). Then the memory once ten thousand instances of ten
// projects are listed, beside that with the default world's few.
//
// TORVANE_BENCH_BUNDLE=DIR runs the bundle in DIR (a copy of another build's build/bundle) instead
// of this build's, to compare two builds on the same machine.
//
// How many CLI runs lie one after the other on the way to the rows: each start is made twice,
// once as it is and once with every CLI run made slower by the same time; the rows come later
// by that time once per run on the critical path.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <poll.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/rounds.h"
#include "tests/fixtures/desktop/desktop_program.h"
#include "tests/fixtures/local_cloud/local_cloud.h"

namespace torvane {
namespace {

using fixtures::DesktopDriver;
using fixtures::DesktopProgram;
using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using namespace std::chrono_literals;

// An instance of each of the default world's three projects of the active account, in the order
// they are stored.
const std::vector<std::string> kProjects{"alpha-project", "beta-project", "gamma-project"};
const std::vector<std::string> kOneRowPerProject{"web-frontend", "web-backend", "db-primary"};
constexpr auto kAddedToEachCliRun = 1500ms;
constexpr auto kStepLimit = 120s;
// The anchor of the first frame and the idle memory (scripts/bench installs it).
constexpr const char* kAnchor = "/usr/bin/remmina";

struct StartToRows {
  Seconds firstRows{};  // the first stored project's rows are on screen
  Seconds allRows{};    // every project's rows are
  size_t cliRunsBeforeFirstRows = 0;
};

void prepare(IsolatedEnvironment& env) {
  fixtures::writeDesktopPreferences(env, {{"selected_project_ids", kProjects}});
  // A slowed start on a busy machine takes longer than the driver waits by default.
  env.setVariable("DRIVE_DESKTOP_STEP_LIMIT_S", "120");
}

std::optional<std::filesystem::path> bundle() {
  const char* chosen = std::getenv("TORVANE_BENCH_BUNDLE");
  if (!chosen || !*chosen) return std::nullopt;
  return std::filesystem::path(chosen);
}

// Waits for the driver's report of `step`; throws when it reports anything else.
void expectReport(DesktopDriver& driver, const std::string& step) {
  const auto report = driver.nextReport(kStepLimit);
  if (report != "ok " + step) {
    throw std::runtime_error("the driver did not report " + step + "\n" + driver.report());
  }
}

StartToRows startToRows(std::optional<std::chrono::milliseconds> addedToEachCliRun) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  prepare(env);
  if (addedToEachCliRun) {
    env.setVariable("LOCAL_CLOUD_CLI_DELAY_MS", std::to_string(addedToEachCliRun->count()));
  }
  std::vector<std::string> steps;
  for (const auto& name : kOneRowPerProject) steps.push_back("row:" + name);
  const auto start = Clock::now();
  DesktopProgram program(env, bundle());
  DesktopDriver driver(program, steps);
  expectReport(driver, "start");
  StartToRows result;
  expectReport(driver, steps.front());
  result.firstRows = Clock::now() - start;
  result.cliRunsBeforeFirstRows = cloud.cliInvocations().size();
  for (size_t i = 1; i < steps.size(); ++i) expectReport(driver, steps[i]);
  result.allRows = Clock::now() - start;
  return result;
}

void BM_StartToDashboardRows(benchmark::State& state) {
  double allRows = 0;
  double cliRuns = 0;
  double criticalRuns = 0;
  for (auto _ : state) {
    const StartToRows plain = startToRows(std::nullopt);
    const StartToRows slowed = startToRows(kAddedToEachCliRun);
    state.SetIterationTime(plain.firstRows.count());
    allRows += plain.allRows.count();
    cliRuns += static_cast<double>(plain.cliRunsBeforeFirstRows);
    criticalRuns +=
        (slowed.firstRows - plain.firstRows).count() / Seconds(kAddedToEachCliRun).count();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["all_rows_s"] = allRows / runs;
  state.counters["cli_runs_before_rows"] = cliRuns / runs;
  state.counters["cli_runs_on_critical_path"] = std::round(10 * criticalRuns / runs) / 10;
}

// The X server tells every map of a top-level window; the shell maps its window once the first
// frame of the application's root is laid out.
class WindowMaps {
 public:
  WindowMaps() : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("no X display");
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XFlush(display_);
    pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
  }
  ~WindowMaps() { XCloseDisplay(display_); }
  WindowMaps(const WindowMaps&) = delete;
  WindowMaps& operator=(const WindowMaps&) = delete;

  // Waits until a window of process `pid` is mapped; throws after `limit`.
  void waitForWindowOf(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MapNotify && ownerOf(event.xmap.window) == pid) return;
      }
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, 10);
    }
    throw std::runtime_error("the program's window was never shown");
  }

 private:
  std::optional<pid_t> ownerOf(Window window) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        !data) {
      return std::nullopt;
    }
    std::optional<pid_t> pid;
    if (format == 32 && count == 1) pid = static_cast<pid_t>(*reinterpret_cast<long*>(data));
    XFree(data);
    return pid;
  }

  Display* display_;
  Atom pidAtom_;
};

double residentMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  }
  throw std::runtime_error("no resident size for process " + std::to_string(pid));
}

// The memory once a program has nothing to do: what it holds a few seconds after its last step,
// its output read meanwhile so that it never blocks on a full pipe.
double idleResidentMiB(fixtures::ChildProcess& process) {
  const auto settled = Clock::now() + 3s;
  while (Clock::now() < settled) {
    process.readStdoutLine(50ms);
    process.readStderrLine(50ms);
  }
  return residentMiB(process.pid());
}

struct FirstFrame {
  Seconds shown{};
  double idleMiB = 0;
};

// Waits until the program logs that every stored project's instances are listed.
void waitForAllProjectsListed(fixtures::ChildProcess& program,
                              std::chrono::seconds limit = kStepLimit) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    // The toolkit's default log writer prints debug lines to stdout.
    const auto line = program.readStdoutLine(50ms);
    program.readStderrLine(50ms);
    if (line && line->find("All projects refreshed") != std::string::npos) return;
  }
  throw std::runtime_error("the program never listed its projects\n" + program.stdoutText() +
                           program.stderrText());
}

// The program: its first frame, then its memory once the rows are shown. Like the anchor it runs
// off the accessibility bus, whose objects for every widget a driver would add to the memory.
FirstFrame programFirstFrame() {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  prepare(env);
  env.setVariable("G_MESSAGES_DEBUG", "torvane");
  WindowMaps maps;
  const auto start = Clock::now();
  DesktopProgram program(env, bundle(), false);
  maps.waitForWindowOf(program.pid(), kStepLimit);
  FirstFrame result{Clock::now() - start};
  waitForAllProjectsListed(program.process());
  result.idleMiB = idleResidentMiB(program.process());
  return result;
}

// The anchor: the distribution's GTK 3 remote desktop client with the plugins it recommends,
// started afresh under the same display, to its first frame and then idle.
FirstFrame anchorFirstFrame() {
  IsolatedEnvironment env;
  WindowMaps maps;
  const auto start = Clock::now();
  fixtures::ChildProcess anchor({kAnchor});
  maps.waitForWindowOf(anchor.pid(), kStepLimit);
  FirstFrame result{Clock::now() - start};
  result.idleMiB = idleResidentMiB(anchor);
  return result;
}

// Ten projects of a thousand instances each, in four zones, the active account a member of each.
nlohmann::json tenThousandInstances(std::vector<std::string>& projects) {
  nlohmann::json world = LocalCloud::defaultWorld();
  const char* const zones[] = {"us-central1-a", "us-east1-b", "europe-west1-c", "asia-east1-a"};
  for (int p = 0; p < 10; ++p) {
    const std::string id = "fleet-" + std::to_string(p);
    projects.push_back(id);
    world["projects"].push_back({{"id", id},
                                 {"name", "Fleet " + std::to_string(p)},
                                 {"members", {{"ada@example.com", nlohmann::json::object()}}}});
    for (int i = 0; i < 1000; ++i) {
      world["instances"].push_back({{"project", id},
                                    {"zone", zones[i % 4]},
                                    {"name", "vm-" + std::to_string(i)},
                                    {"status", i % 3 ? "RUNNING" : "TERMINATED"},
                                    {"machine_type", "e2-standard-4"},
                                    {"labels", {{"team", "team-" + std::to_string(i % 7)}}}});
    }
  }
  return world;
}

struct Listed {
  Seconds listed{};  // from the start until every project is listed
  double idleMiB = 0;
};

// The program's memory once it has listed its stored projects and then had nothing to do.
Listed residentOnceListed(nlohmann::json world, const std::vector<std::string>& projects) {
  IsolatedEnvironment env;
  LocalCloud cloud(env, std::move(world));
  fixtures::writeDesktopPreferences(env, {{"selected_project_ids", projects}});
  env.setVariable("DRIVE_DESKTOP_STEP_LIMIT_S", "120");
  env.setVariable("G_MESSAGES_DEBUG", "torvane");
  const auto start = Clock::now();
  DesktopProgram program(env, bundle(), false);
  // Ten thousand instances take the local cloud a while to serve on a busy machine.
  waitForAllProjectsListed(program.process(), std::chrono::minutes(10));
  Listed result{Clock::now() - start};
  result.idleMiB = idleResidentMiB(program.process());
  return result;
}

// Each round lists ten thousand instances in ten projects, then the default world's three
// projects of a few instances each: the memory the rows cost beside what the program holds
// anyway.
void BM_ResidentAfterListingTenThousandInstances(benchmark::State& state) {
  std::vector<std::string> fleet;
  const nlohmann::json large = tenThousandInstances(fleet);
  bench::Rounds rounds(state);
  for (auto _ : state) {
    const Listed many = residentOnceListed(large, fleet);
    const Listed few = residentOnceListed(LocalCloud::defaultWorld(), kProjects);
    rounds.add("rss_10000_instances_mib", many.idleMiB);
    rounds.add("rss_default_world_mib", few.idleMiB);
    rounds.add("listed_10000_s", many.listed.count());
    state.SetIterationTime(many.listed.count());
  }
}

// The first frame and the idle memory, each start of the program followed by one of the anchor.
void BM_FirstFrameAndIdleMemory(benchmark::State& state) {
  const bool anchored = std::filesystem::exists(kAnchor);
  double idleMiB = 0;
  double anchorShown = 0;
  double anchorIdleMiB = 0;
  double shown = 0;
  for (auto _ : state) {
    const FirstFrame program = programFirstFrame();
    state.SetIterationTime(program.shown.count());
    shown += program.shown.count();
    idleMiB += program.idleMiB;
    if (anchored) {
      const FirstFrame anchor = anchorFirstFrame();
      anchorShown += anchor.shown.count();
      anchorIdleMiB += anchor.idleMiB;
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["idle_rss_mib"] = idleMiB / runs;
  if (!anchored) {
    state.SetLabel(std::string(kAnchor) + " is not installed: no anchor");
    return;
  }
  state.counters["anchor_first_frame_ms"] = 1000 * anchorShown / runs;
  state.counters["anchor_idle_rss_mib"] = anchorIdleMiB / runs;
  state.counters["first_frame_ratio"] = shown / anchorShown;
  state.counters["idle_rss_ratio"] = idleMiB / anchorIdleMiB;
}

}  // namespace
}  // namespace torvane

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    std::fprintf(stderr, "start_up_bench: needs a display and a session bus; skipped\n");
    return 0;
  }
  // Each iteration starts the whole program: a fixed count keeps the run short.
  benchmark::RegisterBenchmark("BM_StartToDashboardRows", torvane::BM_StartToDashboardRows)
      ->Iterations(3)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_FirstFrameAndIdleMemory", torvane::BM_FirstFrameAndIdleMemory)
      ->Iterations(5)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ResidentAfterListingTenThousandInstances",
                               torvane::BM_ResidentAfterListingTenThousandInstances)
      ->Iterations(2)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
