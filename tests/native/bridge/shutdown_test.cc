// The shutdown hook with calls in flight: the host's exit right after it is a clean one.
#include <gtest/gtest.h>

#include "tests/fixtures/support/child_process.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::core {
namespace {

TEST(Shutdown, TheHostExitsCleanlyRightAfterTheHookWithCallsInFlight) {
  fixtures::IsolatedEnvironment env;
  // Listings that are still running when the hook comes.
  const nlohmann::json instances = nlohmann::json::array(
      {{{"name", "vm-1"},
        {"zone", "https://compute.example.com/compute/v1/projects/my-project/zones/europe-west1-b"},
        {"machineType", "zones/europe-west1-b/machineTypes/n2-custom-4-16384"}}});
  env.writeScenario({{"rules",
                      {{{"match", {"projects", "list"}}, {"sleep_ms", 300}, {"stdout", "[]"}},
                       {{"match", {"compute", "instances", "list"}},
                        {"sleep_ms", 300},
                        {"stdout", instances}}}}});
  for (int run = 0; run < 3; ++run) {
    const auto result =
        fixtures::runProgram({TORVANE_CALLS_IN_FLIGHT_EXIT, TORVANE_NATIVE_DEV_DIR});
    EXPECT_FALSE(result.timedOut) << run;
    EXPECT_TRUE(result.status.exitedWith(0)) << "run " << run << ": exit " << result.status.code
                                             << ", signal " << result.status.signal << "\n"
                                             << result.err;
  }
}

}  // namespace
}  // namespace torvane::native::core
