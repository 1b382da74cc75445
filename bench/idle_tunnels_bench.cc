// What the program costs while idle, beside what the tunnels alone cost: the tunnel table with 10
// tunnels open through the real CLI (health ticks and latency measurements included) against the
// same 10 `gcloud compute start-iap-tunnel` processes run bare, and the table with no tunnel,
// each over the same while, in interleaved rounds. The tunnels lead through the local cloud's
// relay to a test sshd. Counted: the CPU time and context switches of this process (less those of
// the sampler that reads the CLI processes' threads) and of the CLI processes of the tunnels; the
// relay and the sshd stand for the cloud and the VM and are not counted. The counters give CPU %
// of one core and context switches per second, minimum and median, and the load average.
// TORVANE_BENCH_ROUNDS sets the rounds (3), TORVANE_IDLE_SECONDS the while (120).
#include <benchmark/benchmark.h>
#include <glib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/src/bridge/api/bridge_generated.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "bench/rounds.h"
#include "platform/state/provider_container.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/child_process.h"
#include "tests/fixtures/support/sshd_server.h"
#include "tests/fixtures/support/test_env.h"

namespace {

using namespace torvane;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kProject[] = "alpha-project";
constexpr char kZone[] = "europe-west1-b";
constexpr char kVm[] = "web-frontend";
constexpr int kTunnels = 10;

std::chrono::seconds idleWhile() {
  const char* set = std::getenv("TORVANE_IDLE_SECONDS");
  return std::chrono::seconds(set ? std::max(1, std::atoi(set)) : 120);
}

// The remote ports of the tunnels, each carried to the sshd.
std::vector<int> remotePorts() {
  std::vector<int> ports{22};
  for (int i = 1; i < kTunnels; ++i) ports.push_back(2200 + i);
  return ports;
}

void iterateUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::minutes(5);
  while (!done() && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
  if (!done()) throw std::runtime_error("gave up waiting");
}

// Runs the main loop for `duration`, as the idle program does.
void idleFor(std::chrono::seconds duration) {
  bool over = false;
  const guint source = g_timeout_add_seconds(
      static_cast<guint>(duration.count()),
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &over);
  iterateUntil([&] { return over; });
  (void)source;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// CPU seconds of a whole process, its exited threads included.
double processCpuSeconds(pid_t pid) {
  const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
  const size_t afterName = stat.rfind(')');
  if (afterName == std::string::npos) return 0;
  std::istringstream fields(stat.substr(afterName + 2));
  std::string field;
  // Fields 3 to 13, then utime (14) and stime (15).
  for (int i = 3; i <= 13; ++i) fields >> field;
  double user = 0;
  double system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

uint64_t switchesIn(const std::string& status) {
  uint64_t total = 0;
  for (const char* name : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
    const size_t at = status.find(name);
    if (at != std::string::npos) total += std::stoull(status.substr(at + std::strlen(name)));
  }
  return total;
}

struct Usage {
  double cpuSeconds = 0;
  uint64_t switches = 0;
};

Usage usageOf(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  const auto seconds = [](const timeval& t) {
    return t.tv_sec + t.tv_usec / 1e6;
  };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime),
          static_cast<uint64_t>(usage.ru_nvcsw + usage.ru_nivcsw)};
}

// The context switches of other processes: the kernel counts them per thread, and a thread that
// ends takes its count along, so every thread's count is read often and its highest kept.
class SwitchSampler {
 public:
  explicit SwitchSampler(std::vector<pid_t> pids) : pids_(std::move(pids)) {
    sample();
    start_ = total();
    thread_ = std::thread([this] {
      const Usage before = usageOf(RUSAGE_THREAD);
      while (!stopping_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sample();
      }
      const Usage after = usageOf(RUSAGE_THREAD);
      own_ = {after.cpuSeconds - before.cpuSeconds, after.switches - before.switches};
    });
  }
  ~SwitchSampler() { stop(); }

  // The switches since the start, and the sampler's own usage.
  std::pair<uint64_t, Usage> stop() {
    if (thread_.joinable()) {
      stopping_ = true;
      thread_.join();
      sample();
    }
    return {total() - start_, own_};
  }

 private:
  void sample() {
    std::lock_guard lock(mutex_);
    for (const pid_t pid : pids_) {
      const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
      std::error_code error;
      for (const auto& task : fs::directory_iterator(tasks, error)) {
        const uint64_t count = switchesIn(fileText(task.path() / "status"));
        uint64_t& highest = highest_[task.path().string()];
        highest = std::max(highest, count);
      }
    }
  }
  uint64_t total() {
    std::lock_guard lock(mutex_);
    uint64_t sum = 0;
    for (const auto& [task, count] : highest_) sum += count;
    return sum;
  }

  std::vector<pid_t> pids_;
  std::mutex mutex_;
  std::map<std::string, uint64_t> highest_;
  uint64_t start_ = 0;
  std::atomic<bool> stopping_{false};
  Usage own_;
  std::thread thread_;
};

// What this process (when `self`) and the `pids` use while the main loop idles.
Usage idleUsage(bool self, const std::vector<pid_t>& pids, std::chrono::seconds duration) {
  const Usage selfBefore = usageOf(RUSAGE_SELF);
  double othersBefore = 0;
  for (const pid_t pid : pids) othersBefore += processCpuSeconds(pid);
  SwitchSampler sampler(pids);
  idleFor(duration);
  const auto [othersSwitches, samplerOwn] = sampler.stop();
  double othersAfter = 0;
  for (const pid_t pid : pids) othersAfter += processCpuSeconds(pid);
  const Usage selfAfter = usageOf(RUSAGE_SELF);
  Usage used{othersAfter - othersBefore, othersSwitches};
  if (self) {
    used.cpuSeconds += selfAfter.cpuSeconds - selfBefore.cpuSeconds - samplerOwn.cpuSeconds;
    used.switches += selfAfter.switches - selfBefore.switches - samplerOwn.switches;
  }
  return used;
}

// The tunnel table of the program over the native core, and the cloud its tunnels lead through.
class Program {
 public:
  static Program& shared() {
    static Program program;
    return program;
  }

  torvane::app::state::ConnectionsNotifier& tunnels() {
    return container_->notifier(torvane::app::state::activeConnectionsProvider);
  }
  const fixtures::LocalCloud& cloud() const { return *cloud_; }

  // The pids of the tunnel CLIs started since `from` calls of the wrapper.
  std::vector<pid_t> tunnelPidsSince(size_t from) const {
    std::vector<pid_t> pids;
    const auto calls = cloud_->cliInvocations();
    for (size_t i = from; i < calls.size(); ++i) {
      const auto argv = calls[i]["argv"].get<std::vector<std::string>>();
      if (std::find(argv.begin(), argv.end(), "start-iap-tunnel") != argv.end()) {
        pids.push_back(calls[i]["pid"].get<pid_t>());
      }
    }
    return pids;
  }

 private:
  Program() {
    sshd_.installUserKeyAsGoogleComputeEngine(environment_.home());
    nlohmann::json world = fixtures::LocalCloud::defaultWorld();
    for (const int port : remotePorts()) {
      world = fixtures::LocalCloud::withPort(world, kVm, static_cast<uint16_t>(port),
                                             "127.0.0.1:" + std::to_string(sshd_.port()));
    }
    world = fixtures::LocalCloud::withActiveAccountUser(world, sshd_.userName());
    cloud_ = std::make_unique<fixtures::LocalCloud>(environment_, world);
    environment_.setVariable("TORVANE_NATIVE_DIR", TORVANE_NATIVE_LIB_DIR);
    // As the native core runs the CLI: its "Listening on port" line is then printed at once.
    environment_.setVariable("CLOUDSDK_CORE_DISABLE_PROMPTS", "1");
    environment_.setVariable("PYTHONUNBUFFERED", "1");
    torvane::testing::awaitFuture(torvane::app::bridge::NativeCore::init()).value();
    services_ = std::make_unique<app::testing::TestAppServices>(store_, async::realClock());
    container_ = std::make_unique<state::ProviderContainer>(async::realClock());
    container_->read(torvane::app::state::activeConnectionsProvider);
  }

  fixtures::IsolatedEnvironment environment_;
  fixtures::SshdServer sshd_;
  std::unique_ptr<fixtures::LocalCloud> cloud_;
  app::testing::FakePreferenceStore store_;
  std::unique_ptr<app::testing::TestAppServices> services_;
  std::unique_ptr<state::ProviderContainer> container_;
};

void openTunnels(Program& program) {
  for (const int port : remotePorts()) {
    auto opened = program.tunnels().connect({kProject, kZone, kVm}, port);
    iterateUntil([&] { return opened.isReady(); });
    if (!opened.value()) throw std::runtime_error("a tunnel did not open");
  }
}

void closeTunnels(Program& program) {
  auto closed = program.tunnels().disconnectAll();
  iterateUntil([&] { return closed.isReady(); });
  closed.value();
}

// The same tunnels as bare CLI processes, each once it listens.
std::vector<std::unique_ptr<fixtures::ChildProcess>> bareTunnels() {
  std::vector<std::unique_ptr<fixtures::ChildProcess>> tunnels;
  for (const int port : remotePorts()) {
    tunnels.push_back(std::make_unique<fixtures::ChildProcess>(
        std::vector<std::string>{"gcloud", "compute", "start-iap-tunnel", kVm, std::to_string(port),
                                 "--local-host-port=localhost:0", std::string("--zone=") + kZone,
                                 std::string("--project=") + kProject, "--quiet"}));
    while (true) {
      const auto line = tunnels.back()->readStdoutLine(std::chrono::seconds(60));
      if (!line) {
        throw std::runtime_error("a bare tunnel did not open: " + tunnels.back()->stderrText());
      }
      if (line->find("Listening on port") != std::string::npos) break;
    }
  }
  return tunnels;
}

void record(bench::Rounds& rounds, const std::string& name, const Usage& used,
            std::chrono::seconds duration) {
  const auto seconds = static_cast<double>(duration.count());
  rounds.add(name + "_cpu_pct", 100 * used.cpuSeconds / seconds);
  rounds.add(name + "_switches_per_s", static_cast<double>(used.switches) / seconds);
}

void IdleTunnels(benchmark::State& state) {
  Program& program = Program::shared();
  const auto duration = idleWhile();
  for (auto _ : state) {
    bench::Rounds rounds(state);
    for (int round = 0; round < bench::roundCount(); ++round) {
      {
        const size_t bareFrom = program.cloud().cliInvocations().size();
        const auto bare = bareTunnels();
        record(rounds, "bare_10_tunnels",
               idleUsage(false, program.tunnelPidsSince(bareFrom), duration), duration);
      }

      record(rounds, "torvane_no_tunnels", idleUsage(true, {}, duration), duration);

      const size_t before = program.cloud().cliInvocations().size();
      openTunnels(program);
      const auto ours = program.tunnelPidsSince(before);
      if (ours.size() != kTunnels) throw std::runtime_error("not one CLI per tunnel");
      record(rounds, "torvane_10_tunnels", idleUsage(true, ours, duration), duration);
      closeTunnels(program);
    }
  }
}

const bool registered = (benchmark::RegisterBenchmark("IdleTunnels/10", IdleTunnels)
                             ->Iterations(1)
                             ->UseRealTime()
                             ->Unit(benchmark::kSecond),
                         true);

}  // namespace
