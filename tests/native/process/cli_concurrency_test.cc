// A burst of CLI calls runs a bounded number of CLI processes at once, the rest in turn, and
// tunnels do not wait behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <sstream>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/native/process/loopback_listener.h"
#include "tests/native/process/scripted_programs.h"

namespace torvane::native::process {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackListener;
using testing::ScriptedPrograms;

// Far more calls than CLI processes may run at once.
constexpr int kBurst = 40;
constexpr int kMostAtOnce = 16;

TEST(CliConcurrency, ABurstOfCallsRunsABoundedNumberOfCliProcessesAtOnce) {
  ScriptedPrograms programs;
  // Each run notes how many runs are under way as it starts (itself included).
  programs.install("gcloud",
                   "mkdir -p \"$RECORD.running\"\ntouch \"$RECORD.running/$$\"\n"
                   "ls \"$RECORD.running\" | wc -l >> \"$RECORD\"\nsleep 0.3\n"
                   "rm \"$RECORD.running/$$\"\necho '[]'\n");

  std::vector<std::future<size_t>> calls;
  for (int i = 0; i < kBurst; ++i) {
    calls.push_back(std::async(std::launch::async, [] { return ops::listProjects()->size(); }));
  }
  for (auto& call : calls) EXPECT_EQ(call.get(), 0u);

  std::istringstream counts(fixtures::readFile(programs.record("gcloud")));
  std::vector<int> running;
  for (int count; counts >> count;) running.push_back(count);
  EXPECT_EQ(running.size(), static_cast<size_t>(kBurst));
  ASSERT_FALSE(running.empty());
  EXPECT_LE(*std::ranges::max_element(running), kMostAtOnce);
}

TEST(CliConcurrency, ATunnelStartsWhileEveryCliSlotIsTaken) {
  fixtures::IsolatedEnvironment env;
  const LoopbackListener target;
  env.setVariable("FAKE_GCLOUD_TUNNEL_TARGET", "127.0.0.1:" + std::to_string(target.port()));
  env.writeScenario(
      {{"rules", {{{"match", {"projects", "list"}}, {"sleep_ms", 700'000}, {"stdout", "[]"}}}}});
  std::vector<std::future<void>> held;
  for (int i = 0; i < kMostAtOnce + 2; ++i) {
    held.push_back(std::async(std::launch::async, [] {
      try {
        ops::listProjects();
      } catch (const core::NativeErrorException&) {
        // Ended below, by killing the CLI.
      }
    }));
  }
  const auto hanging = [&] {
    return env.recordedInvocations().size();
  };
  ASSERT_TRUE(fixtures::waitUntil([&] { return hanging() >= static_cast<size_t>(kMostAtOnce); }));

  auto tunnel = std::async(std::launch::async, [] {
    return ops::startConnection("project-one", "europe-west1-b", "vm-1", 22);
  });
  const bool started =
      fixtures::waitUntil([&] { return tunnel.wait_for(0s) == std::future_status::ready; });

  // Everything that hung is ended, as well as those still waiting for a slot.
  const auto killHanging = [&] {
    for (const auto& invocation : env.recordedInvocations()) {
      if (invocation["argv"][0] == "projects") ::kill(invocation["pid"].get<pid_t>(), SIGKILL);
    }
  };
  while (std::ranges::any_of(
      held, [](auto& call) { return call.wait_for(100ms) != std::future_status::ready; })) {
    killHanging();
  }
  EXPECT_TRUE(started);
  EXPECT_GT(tunnel.get(), 0);
  ops::stopConnection("project-one", "europe-west1-b", "vm-1", 22);
}

}  // namespace
}  // namespace torvane::native::process
