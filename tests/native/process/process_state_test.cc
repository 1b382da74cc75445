// Programs in unusual states: a status that cannot be read, a program that stops reading its
// input, one killed by a signal. None of them counts as a success or takes the process down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/process/process_runner.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/native/process/scripted_programs.h"

namespace torvane::native::process {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
namespace fs = std::filesystem;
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
              ThrowsMessage<core::NativeErrorException>(HasSubstr("status")));
}

TEST(ProcessState, AProgramThatStopsReadingItsInputFailsWithoutTakingUsDown) {
  ScriptedPrograms programs;
  programs.install("early-closer", "exec 0<&-\nsleep 1\nexit 3\n");
  ProcessOptions options;
  // More than a pipe holds, so that the rest is written after the program closed its end.
  options.input = std::string(1 << 20, 'x');

  const auto result = runProcess({"early-closer"}, options);

  EXPECT_FALSE(result.succeeded());
  EXPECT_EQ(result.exitCode, 3);
}

TEST(ProcessState, AVncPasswordToolThatStopsReadingLeavesTheViewerToAsk) {
  ScriptedPrograms programs;
  programs.install("vncpasswd", "exec 0<&-\nsleep 1\nexit 1\n");
  programs.install("vncviewer",
                   "printf '%s\\n' \"$@\" > \"$RECORD.part\"\nmv \"$RECORD.part\" \"$RECORD\"\n");
  VncSettings settings;
  settings.password = std::string(1 << 20, 'p');
  settings.quality = VncQuality::auto_;
  settings.client = VncClientType::tigerVnc;

  EXPECT_EQ(ops::launchVnc(40900, "vm-vnc", settings),
            (VncLaunchResult{VncClientType::tigerVnc, false}));
  ASSERT_TRUE(fixtures::waitUntil([&] { return fs::exists(programs.record("vncviewer")); }));
  const auto viewerArguments = fixtures::readFile(programs.record("vncviewer"));
  EXPECT_THAT(viewerArguments, HasSubstr("127.0.0.1::40900"));
  EXPECT_THAT(viewerArguments, ::testing::Not(HasSubstr("-passwd")));
}

TEST(ProcessState, ACliKilledByASignalIsReportedByThatSignal) {
  struct Case {
    const char* before;  // what the CLI prints before it dies
    const char* cliText;
  };
  for (const Case& c :
       {Case{"", ""}, Case{"echo 'Fatal Python error' >&2\n", "Fatal Python error"}}) {
    ScriptedPrograms programs;
    programs.install("gcloud", std::string(c.before) + "kill -SEGV $$\n");
    EXPECT_THAT([] { ops::listProjects(); },
                ThrowsMessage<core::NativeErrorException>(
                    AllOf(HasSubstr(c.cliText), HasSubstr("killed by signal SIGSEGV"))))
        << c.before;
  }
}

}  // namespace
}  // namespace torvane::native::process
