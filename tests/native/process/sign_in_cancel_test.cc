// The browser sign-in can be cancelled: the CLI and every process of its group end, and the call
// answers "not signed in" rather than a failure. A cancel is tied to its own sign-in only.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "native/generated/handlers.h"
#include "tests/fixtures/support/wait_until.h"
#include "tests/native/process/scripted_programs.h"

namespace torvane::native {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedPrograms;

// Far below the CLI's own ten minutes for a sign-in: only a cancelled call answers within it.
constexpr auto kAnswerWait = 60s;

// A CLI whose sign-in waits for the browser for ever, with a helper process in its own group.
constexpr char kWaitingSignIn[] =
    "echo $$ >> \"$LINGER\"\n"
    "sleep 700 &\n"
    "echo $! >> \"$LINGER\"\n"
    "echo \"$@\" >> \"$RECORD\"\n"
    "wait\n";

TEST(SignInCancel, CancelEndsTheCliAndItsGroupAndAnswersNotSignedIn) {
  ScriptedPrograms programs;
  programs.install("gcloud", kWaitingSignIn);
  auto answer = std::async(std::launch::async, [] { return ops::gcloudLogin(7); });
  ASSERT_TRUE(fixtures::waitUntil([&] { return programs.lingering().size() == 2; }, kAnswerWait));

  ops::cancelGcloudLogin(7);

  ASSERT_EQ(answer.wait_for(kAnswerWait), std::future_status::ready);
  EXPECT_FALSE(answer.get());
  for (const pid_t pid : programs.lingering()) {
    EXPECT_FALSE(ScriptedPrograms::running(pid)) << pid;
  }
}

// The CLI finished its sign-in on its own as the cancel came: its account is in, and it says so.
TEST(SignInCancel, ACliThatEndsSuccessfullyAsTheCancelComesAnswersSignedIn) {
  ScriptedPrograms programs;
  programs.install("gcloud",
                   "trap 'exit 0' TERM\n"
                   "echo $$ >> \"$LINGER\"\n"
                   "sleep 700 &\n"
                   "echo $! >> \"$LINGER\"\n"
                   "wait\n");
  auto answer = std::async(std::launch::async, [] { return ops::gcloudLogin(11); });
  ASSERT_TRUE(fixtures::waitUntil([&] { return programs.lingering().size() == 2; }, kAnswerWait));

  ops::cancelGcloudLogin(11);

  ASSERT_EQ(answer.wait_for(kAnswerWait), std::future_status::ready);
  EXPECT_TRUE(answer.get());
  for (const pid_t pid : programs.lingering()) {
    EXPECT_FALSE(ScriptedPrograms::running(pid)) << pid;
  }
}

TEST(SignInCancel, ACancelThatArrivesFirstStopsItsSignInBeforeTheCliStarts) {
  ScriptedPrograms programs;
  programs.install("gcloud", kWaitingSignIn);
  ops::cancelGcloudLogin(8);
  EXPECT_FALSE(ops::gcloudLogin(8));
  EXPECT_TRUE(programs.lingering().empty()) << "the CLI never ran";
}

TEST(SignInCancel, ACancelAfterItsSignInEndedLeavesTheOthersAlone) {
  ScriptedPrograms programs;
  programs.install("gcloud", "exit 0\n");
  EXPECT_TRUE(ops::gcloudLogin(9));
  ops::cancelGcloudLogin(9);
  ops::cancelGcloudLogin(10);
  EXPECT_TRUE(ops::gcloudLogin(9)) << "a late cancel does not stop the next sign-in";
}

}  // namespace
}  // namespace torvane::native
