// The limits of a run: a program that runs out of time is ended with everything it started in
// its process group.
#include <gtest/gtest.h>

#include <algorithm>

#include "native/src/process/process_runner.h"
#include "tests/native/process/scripted_programs.h"

namespace torvane::native {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedPrograms;

TEST(ProcessLimits, AProgramOutOfTimeEndsWithItsWholeGroup) {
  ScriptedPrograms programs;
  programs.install("hang", "sleep 700 &\necho $! >> \"$LINGER\"\necho started\nexec sleep 700\n");
  ProcessOptions options;
  options.timeout = 1s;

  const auto result = runProcess({"hang"}, options);

  EXPECT_TRUE(result.timedOut);
  EXPECT_FALSE(result.succeeded());
  EXPECT_EQ(result.output, "started\n");
  ASSERT_EQ(programs.lingering().size(), 1u);
  EXPECT_TRUE(fixtures::waitUntil(
      [&] { return std::ranges::none_of(programs.lingering(), ScriptedPrograms::running); }));
}

}  // namespace
}  // namespace torvane::native
