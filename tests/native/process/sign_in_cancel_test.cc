// The browser sign-in can be cancelled: the CLI and every process of its group end, and the call
// answers "not signed in" rather than a failure. A cancel is tied to its own sign-in only.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <ostream>
#include <string>

#include "native/generated/handlers.h"
#include "tests/fixtures/support/wait_until.h"
#include "tests/native/process/scripted_programs.h"

namespace torvane::native::process {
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

// The same, but it ends its sign-in successfully on SIGTERM: it finished on its own as the cancel
// came, so its account is in.
constexpr char kSignInFinishingAsItIsCancelled[] =
    "trap 'exit 0' TERM\n"
    "echo $$ >> \"$LINGER\"\n"
    "sleep 700 &\n"
    "echo $! >> \"$LINGER\"\n"
    "wait\n";

struct CancelWhileWaiting {
  const char* name;
  const char* cli;
  uint32_t signInId;
  bool signedIn;
};

void PrintTo(const CancelWhileWaiting& c, std::ostream* out) {
  *out << c.name;
}

class SignInCancelWhileWaiting : public ::testing::TestWithParam<CancelWhileWaiting> {};

TEST_P(SignInCancelWhileWaiting, EndsTheCliAndItsGroupAndAnswersWhetherItSignedIn) {
  const auto& c = GetParam();
  ScriptedPrograms programs;
  programs.install("gcloud", c.cli);
  auto answer = std::async(std::launch::async, [&] { return ops::gcloudLogin(c.signInId); });
  ASSERT_TRUE(fixtures::waitUntil([&] { return programs.lingering().size() == 2; }, kAnswerWait));

  ops::cancelGcloudLogin(c.signInId);

  ASSERT_EQ(answer.wait_for(kAnswerWait), std::future_status::ready);
  EXPECT_EQ(answer.get(), c.signedIn);
  for (const pid_t pid : programs.lingering()) {
    EXPECT_FALSE(ScriptedPrograms::running(pid)) << pid;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clis, SignInCancelWhileWaiting,
    ::testing::Values(CancelWhileWaiting{"WaitingForTheBrowser", kWaitingSignIn, 7, false},
                      CancelWhileWaiting{"FinishingAsItIsCancelled",
                                         kSignInFinishingAsItIsCancelled, 11, true}),
    [](const auto& info) { return std::string(info.param.name); });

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
}  // namespace torvane::native::process
