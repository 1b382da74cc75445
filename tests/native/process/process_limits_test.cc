// The limits of a run: a program that runs out of time is ended with everything it started in
// its process group; what it prints is kept only up to a size, and the error says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/process/process_runner.h"
#include "tests/native/process/scripted_programs.h"

namespace torvane::native::process {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::ScriptedPrograms;
using ::testing::ThrowsMessage;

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

TEST(ProcessLimits, TooMuchOutputStopsTheCliAndSaysSo) {
  ScriptedPrograms programs;
  programs.install("gcloud", "head -c 70000000 /dev/zero | tr '\\0' x\n");

  EXPECT_THAT([] { ops::listProjects(); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("more than 64 MiB")));
}

TEST(ProcessLimits, OnlyTheEndOfALongErrorOutputIsKept) {
  ScriptedPrograms programs;
  programs.install("gcloud",
                   "head -c 1000000 /dev/zero | tr '\\0' e >&2\n"
                   "echo >&2\necho 'ERROR: (gcloud.projects.list) the last line' >&2\nexit 1\n");

  std::string text;
  try {
    ops::listProjects();
  } catch (const core::NativeErrorException& e) {
    text = e.what();
  }

  EXPECT_THAT(text, HasSubstr("the last line"));
  EXPECT_THAT(text, HasSubstr("last 64 KiB"));
  EXPECT_LT(text.size(), 65u * 1024);
}

}  // namespace
}  // namespace torvane::native::process
