// A call that runs a program ends when the program ends, even when something the program started
// (a browser opened by the CLI's sign-in, say) still holds its output open; that descendant is
// left running.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "native/generated/handlers.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/native/process/scripted_programs.h"

namespace torvane::native::process {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedPrograms;

// Far below the sleeper's 700 s and the calls' own limits, so only a call that ended with the
// program answers within it.
constexpr auto kAnswerWait = 8s;

class LingeringDescendant : public ::testing::Test {
 protected:
  // Runs `call` on a thread of its own; whether it answered while the sleeper still held the
  // program's output. The sleeper is ended either way, so that the call can finish.
  template <class Call>
  auto answeredWhileTheSleeperLives(Call call) {
    auto answer = std::async(std::launch::async, call);
    answered = fixtures::waitUntil([&] { return answer.wait_for(0s) == std::future_status::ready; },
                                   kAnswerWait);
    sleeperLived = !programs.lingering().empty() &&
                   std::ranges::all_of(programs.lingering(), ScriptedPrograms::running);
    programs.killLingering();
    return answer.get();
  }

  ScriptedPrograms programs;
  bool answered = false;
  bool sleeperLived = false;
};

TEST_F(LingeringDescendant, SignInAnswersWhenTheCliHasSignedIn) {
  programs.install("gcloud", ScriptedPrograms::lingeringSleeper() +
                                 "echo 'Your browser has been opened to visit: "
                                 "https://accounts.example.com/o/oauth2/auth' >&2\n"
                                 "echo 'You are now logged in as [alice@example.com].' >&2\n");

  answeredWhileTheSleeperLives([] {
    ops::gcloudLogin(1);
    return true;
  });

  EXPECT_TRUE(answered);
  EXPECT_TRUE(sleeperLived);
}

TEST_F(LingeringDescendant, TheAccountListIsWhatTheCliPrinted) {
  programs.install("gcloud", ScriptedPrograms::lingeringSleeper() +
                                 "echo '[{\"account\": \"alice@example.com\", \"status\": "
                                 "\"ACTIVE\"}]'\n");

  const auto accounts = answeredWhileTheSleeperLives([] { return ops::listGcloudAccounts(); });

  EXPECT_TRUE(answered);
  EXPECT_TRUE(sleeperLived);
  ASSERT_EQ(accounts->size(), 1u);
  EXPECT_EQ((*accounts)[0], (GcloudAccount{"alice@example.com", "ACTIVE"}));
}

TEST_F(LingeringDescendant, AVncLaunchUsesThePasswordFileTheToolPrinted) {
  programs.install("vncpasswd", ScriptedPrograms::lingeringSleeper() + "printf OBFUSCATED\n");
  // Keeps the file it was given, since the launch removes it once read.
  programs.install("vncviewer",
                   "previous=\nfor a in \"$@\"; do\n"
                   "  [ \"$previous\" = -passwd ] && cat \"$a\" > \"$RECORD\"\n"
                   "  previous=$a\ndone\n");
  VncSettings settings;
  settings.password = "s3cret";
  settings.quality = VncQuality::auto_;
  settings.client = VncClientType::tigerVnc;

  const auto result =
      answeredWhileTheSleeperLives([&] { return ops::launchVnc(40900, "vm-vnc", settings); });

  EXPECT_TRUE(answered);
  EXPECT_TRUE(sleeperLived);
  EXPECT_EQ(result, (VncLaunchResult{VncClientType::tigerVnc, false}));
  EXPECT_TRUE(fixtures::waitUntil(
      [&] { return fixtures::readFile(programs.record("vncviewer")) == "OBFUSCATED"; }));
}

}  // namespace
}  // namespace torvane::native::process
