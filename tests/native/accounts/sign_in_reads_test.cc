// The CLI's accounts and access token are read once for the calls that ask moments apart (a start
// asks three times), and read anew after a change of the accounts, later on, or under another CLI
// setup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/shared_cli_read.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/fixtures/support/wait_until.h"

namespace torvane::native::accounts {
namespace {

using fixtures::IsolatedEnvironment;
using Calls = std::vector<std::vector<std::string>>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Tests SharedCliRead, which runs a CLI read once and shares the answer, along with the account
// operations built on it. get reuses an answer for up to kReusedFor after it was read, joins a
// read that is already running, and rethrows a failure as that read's answer; forget drops the
// answer. readAhead starts a read for a later get, which takes that answer even when it is older
// than kReusedFor, but only within kReadAheadKeptFor. A new IsolatedEnvironment reads for itself.
// The account tests run a scripted CLI and check two things: the checks of a start run each
// command once, and every switch, removal, logout or login, even a failed one, makes the next
// account list read afresh.
TEST(SharedCliRead, AnAnswerServesTheCallsMomentsApartUntilItIsOldOrForgotten) {
  IsolatedEnvironment env;
  Clock::time_point now{};
  int reads = 0;
  gcloud::SharedCliRead<int> read([&] { return ++reads; }, [&] { return now; });
  EXPECT_EQ(read.get(), 1);
  // Exactly kReusedFor later, the answer is still reused, so the bound is inclusive.
  now += gcloud::SharedCliRead<int>::kReusedFor;
  EXPECT_EQ(read.get(), 1);
  now += 1s;
  // For example, kReusedFor plus one second after the read, the read runs again and reads becomes
  // 2.
  EXPECT_EQ(read.get(), 2) << "an answer older than that is read anew";
  read.forget();
  EXPECT_EQ(read.get(), 3);
}

// A token read ahead of an instance list that took long is still the one the list's next call
// uses; once taken, it is reused only as briefly as any answer.
TEST(SharedCliRead, AReadAheadWaitsForTheCallItWasMadeForThenAgesAsAnyAnswer) {
  IsolatedEnvironment env;
  // These are atomic because the read ahead runs on another thread and calls the clock there.
  std::atomic<Clock::time_point> now{};
  // The clock is asked when a read ends, so its calls tell when a read made ahead is over.
  std::atomic<int> clockCalls = 0;
  int reads = 0;
  gcloud::SharedCliRead<int> read([&] { return ++reads; },
                                  [&] {
                                    ++clockCalls;
                                    return now.load();
                                  });
  read.readAhead();
  ASSERT_TRUE(fixtures::waitUntil([&] { return clockCalls == 1; }));
  // Jumping 20 s past kReusedFor would make a plain answer stale, but this one was read ahead and
  // not yet claimed.
  now = now.load() + gcloud::SharedCliRead<int>::kReusedFor + 20s;
  EXPECT_EQ(read.get(), 1);
  now = now.load() + 1s;
  // Once claimed, the answer ages from when it was read, so one more second makes it stale and the
  // read runs again.
  EXPECT_EQ(read.get(), 2) << "the claimed answer was older than an answer is reused";
  now = now.load() + gcloud::SharedCliRead<int>::kReusedFor + 1s;
  const int before = clockCalls;
  // Answer 2 is stale by now, so this read ahead actually runs and produces 3.
  read.readAhead();
  // One call checks the last answer's age, one ends the read.
  ASSERT_TRUE(fixtures::waitUntil([&] { return clockCalls == before + 2; }));
  now = now.load() + gcloud::SharedCliRead<int>::kReadAheadKeptFor + 1s;
  // Answer 3 went unclaimed past kReadAheadKeptFor, so get reads again and gets 4.
  EXPECT_EQ(read.get(), 4) << "an unclaimed read ahead is not kept for ever";
}

TEST(SharedCliRead, AFailureIsTheAnswerOfItsReadAndAnotherSetupReadsForItself) {
  Clock::time_point now{};
  int reads = 0;
  gcloud::SharedCliRead<int> read(
      [&]() -> int {
        ++reads;
        throw core::NativeErrorException("UNAUTHENTICATED: no active account");
      },
      [&] { return now; });
  {
    IsolatedEnvironment first;
    EXPECT_THROW(read.get(), core::NativeErrorException);
    EXPECT_THROW(read.get(), core::NativeErrorException);
    // The second get rethrows the stored failure without running the read again.
    EXPECT_EQ(reads, 1);
  }
  IsolatedEnvironment second;
  EXPECT_THROW(read.get(), core::NativeErrorException);
  // The failure belonged to the first environment; under the second one, the read runs anew.
  EXPECT_EQ(reads, 2) << "another CLOUDSDK_CONFIG and PATH may answer otherwise";
}

TEST(SharedCliRead, CallsWhileAReadRunsJoinIt) {
  IsolatedEnvironment env;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> reads = 0;
  // No clock is passed here; the read blocks until release, so the four gets arrive while it is
  // still running.
  gcloud::SharedCliRead<int> read([&] {
    ++reads;
    released.wait();
    return 7;
  });
  read.readAhead();
  std::vector<std::future<int>> calls;
  for (int i = 0; i < 4; ++i) {
    calls.push_back(std::async(std::launch::async, [&] { return read.get(); }));
  }
  release.set_value();
  for (auto& call : calls) EXPECT_EQ(call.get(), 7);
  // The read ahead and all four gets shared a single read.
  EXPECT_EQ(reads, 1);
}

const auto kActiveAccount =
    nlohmann::json::array({{{"account", "me@example.com"}, {"status", "ACTIVE"}}});

// Sorting the recorded calls makes the check ignore the order in which the checks ran their
// commands.
Calls sorted(Calls calls) {
  std::sort(calls.begin(), calls.end());
  return calls;
}

TEST(SignInReads, TheChecksOfAStartRunEachCommandOnce) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {{{"match", {"auth", "list"}}, {"stdout", kActiveAccount}},
                       {{"match", {"auth", "print-access-token"}}, {"stdout", "ya29.token\n"}}}}});
  EXPECT_TRUE(ops::checkGcloudInstalled());
  EXPECT_TRUE(ops::checkGcloudAuth());
  EXPECT_EQ(ops::listGcloudAccounts()->size(), 1u);
  EXPECT_TRUE(ops::checkGcloudAuth());
  // Two auth checks and an account list, yet each command was recorded once, so later checks
  // reused the earlier answers.
  EXPECT_EQ(sorted(env.recordedCalls()), (Calls{{"--version"},
                                                {"auth", "list", "--format=json", "--quiet"},
                                                {"auth", "print-access-token", "--quiet"}}));
}

struct AccountChange {
  const char* name;
  // The CLI arguments the scenario matches to mark the change as made.
  std::vector<std::string> command;  // what the change runs
  std::function<void()> change;
  // A non-zero code makes the change's command fail, and the operation is then expected to throw.
  int exitCode;
};

void PrintTo(const AccountChange& c, std::ostream* out) {
  *out << c.name;
}

class SignInChange : public ::testing::TestWithParam<AccountChange> {};

// The change's command makes the CLI list another account; the very next list shows it.
TEST_P(SignInChange, IsSeenByTheNextRead) {
  const auto& c = GetParam();
  IsolatedEnvironment env;
  const auto other =
      nlohmann::json::array({{{"account", "you@example.com"}, {"status", "ACTIVE"}}});
  // The change's command sets the scenario flag "changed", after which auth list matches the rule
  // that answers with the other account.
  env.writeScenario(
      {{"rules",
        {{{"match", c.command}, {"state", {{"set", {{"changed", true}}}}}, {"exit", c.exitCode}},
         {{"match", {"auth", "list"}}, {"state", {{"if", {{"changed", true}}}}}, {"stdout", other}},
         {{"match", {"auth", "list"}}, {"stdout", kActiveAccount}}}}});
  // This first list stores the original account; the final check can only pass if the change
  // dropped that stored answer.
  EXPECT_EQ((*ops::listGcloudAccounts())[0].account, "me@example.com");
  if (c.exitCode == 0) {
    c.change();
  } else {
    // Even a change whose command fails must drop the stored list.
    EXPECT_THROW(c.change(), core::NativeErrorException);
  }
  EXPECT_EQ((*ops::listGcloudAccounts())[0].account, "you@example.com");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SignInChange,
    ::testing::Values(
        AccountChange{"Switch",
                      {"config", "set", "account"},
                      [] { ops::switchGcloudAccount("you@example.com"); },
                      0},
        AccountChange{
            "Removal", {"auth", "revoke"}, [] { ops::removeGcloudAccount("me@example.com"); }, 0},
        AccountChange{"RemovalReportedAsFailed",
                      {"auth", "revoke"},
                      [] { ops::removeGcloudAccount("me@example.com"); },
                      1},
        AccountChange{"Logout", {"auth", "revoke"}, [] { ops::gcloudLogout(); }, 0},
        AccountChange{"Login", {"auth", "login"}, [] { ops::gcloudLogin(1); }, 0},
        AccountChange{"AddedAccount", {"auth", "login"}, [] { ops::addGcloudAccount(); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane::native::accounts
