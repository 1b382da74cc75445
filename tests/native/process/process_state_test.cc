// Programs in unusual states: a status that cannot be read, a program that stops reading its
// input, one killed by a signal. None of them counts as a success or takes the process down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/native/process/scripted_programs.h"

namespace torvane::native {
namespace {

using ::testing::HasSubstr;
using testing::ScriptedPrograms;
using ::testing::ThrowsMessage;

// Sets a signal's disposition for the test's lifetime.
class SignalDisposition {
 public:
  SignalDisposition(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_, &action, &previous_);
  }
  ~SignalDisposition() { ::sigaction(signal_, &previous_, nullptr); }

 private:
  int signal_;
  struct sigaction previous_ {};
};

TEST(ProcessState, AStatusTakenByAnotherReaperIsAFailureNeverASuccess) {
  ScriptedPrograms programs;
  programs.install("gcloud", "echo 'ERROR: (gcloud) broken' >&2\nexit 1\n");
  // The host ignores SIGCHLD: the kernel reaps children itself and their status is lost.
  const SignalDisposition ignored(SIGCHLD, SIG_IGN);

  EXPECT_FALSE(ops::checkGcloudInstalled());
  EXPECT_THAT([] { ops::listProjects(); },
              ThrowsMessage<NativeErrorException>(HasSubstr("status")));
}

}  // namespace
}  // namespace torvane::native
