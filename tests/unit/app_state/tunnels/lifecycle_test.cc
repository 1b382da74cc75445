// Power operations: REST first, the command line once when REST fails, then the instance read
// again and a notification; a failure is announced and raised again.
#include <functional>
#include <string>

#include "tests/fixtures/app_state/tunnels_fixture.h"

namespace torvane::testing {
namespace {

using Operation = async::Future<void> (app::state::ConnectionsNotifier::*)(app::state::InstanceRef);

// Tests the instance power operations as one parameterized suite: each LifecycleCase pairs a
// notifier member function with its REST and command-line operation codes, the name shown in
// notifications and the prefixes of its fallback and failure logs. Lifecycle's run calls that
// member on proj-a/zone-a/vm-1. An operation tries REST, on a REST error calls the command line
// once with the same argument bytes, and announces success only after the instance has been read
// again. When both fail, the command-line error is logged, announced with its message and
// project/zone, and returned. Separate tests pin the wait for the held refresh and that only
// suspend closes the instance's tunnels.
struct LifecycleCase {
  const char* name;  // as the notifications show it
  Operation operation;
  int32_t rest;
  int32_t commandLine;
  const char* fallbackLog;
  const char* failureLog;
};

class Lifecycle : public TunnelsTest, public ::testing::WithParamInterface<LifecycleCase> {
 protected:
  async::Future<void> run() {
    // Calls the case's member through the member pointer on tunnels(), always for the same
    // instance.
    return (tunnels().*GetParam().operation)({"proj-a", "zone-a", "vm-1"});
  }
};

TEST_P(Lifecycle, FallsBackToTheCommandLineOnceWithTheSameArguments) {
  fakeCore().replyNativeError(GetParam().rest, "REST said no");
  fakeCore().replyUnit(GetParam().commandLine);
  fakeCore().replyUnit(op::kStopConnection);
  finish(run());
  EXPECT_EQ(fakeCore().callCount(GetParam().rest), 1);
  ASSERT_EQ(fakeCore().callCount(GetParam().commandLine), 1);
  // The command line gets byte for byte the arguments REST received.
  EXPECT_EQ(fakeCore().callArguments(GetParam().commandLine),
            fakeCore().callArguments(GetParam().rest));
  EXPECT_TRUE(logs.contains(std::string(GetParam().fallbackLog) + "NativeError(REST said no)"));
  // Exactly one refresh follows, naming the instance as project/zone/instance.
  EXPECT_EQ(instanceRefreshes, std::vector<std::string>{"proj-a/zone-a/vm-1"});
  pumpPending();
  ASSERT_EQ(notifications.shown().size(), 1u);
  EXPECT_EQ(notifications.shown()[0].title,
            std::string("✓ ") + GetParam().name + " completed: vm-1");
  EXPECT_EQ(notifications.shown()[0].body, "proj-a/zone-a");
}

TEST_P(Lifecycle, ARestSuccessNeedsNoCommandLine) {
  fakeCore().replyUnit(GetParam().rest);
  fakeCore().replyUnit(op::kStopConnection);
  finish(run());
  EXPECT_EQ(fakeCore().callCount(GetParam().commandLine), 0);
  EXPECT_EQ(instanceRefreshes, std::vector<std::string>{"proj-a/zone-a/vm-1"});
}

TEST_P(Lifecycle, WhenBothFailTheCommandLineFailureIsAnnouncedAndRaised) {
  fakeCore().replyNativeError(GetParam().rest, "REST said no");
  fakeCore().replyNativeError(GetParam().commandLine, "CLI said no");
  fakeCore().replyUnit(op::kStopConnection);
  // awaitFuture keeps the failure for inspection: the future ends with the command line's error,
  // not REST's.
  auto running = awaitFuture(run());
  ASSERT_TRUE(running.hasError());
  EXPECT_EQ(async::printedForm(running.error()), "NativeError(CLI said no)");
  // No refresh follows a failed operation.
  EXPECT_TRUE(instanceRefreshes.empty());
  EXPECT_TRUE(logs.contains(std::string(GetParam().failureLog) + "NativeError(CLI said no)"));
  pumpPending();
  ASSERT_EQ(notifications.titles(),
            std::vector<std::string>{std::string("✗ ") + GetParam().name + " failed: vm-1"});
  EXPECT_EQ(notifications.shown()[0].title, std::string("✗ ") + GetParam().name + " failed: vm-1");
  // The cause in words; the whole failure is in the log above.
  EXPECT_EQ(notifications.shown()[0].body, "CLI said no\nproj-a/zone-a");
}

// Each case's name becomes the test name suffix, as in
// Operations/Lifecycle.ARestSuccessNeedsNoCommandLine/Stop.
INSTANTIATE_TEST_SUITE_P(
    Operations, Lifecycle,
    ::testing::Values(
        LifecycleCase{"Start", &app::state::ConnectionsNotifier::startInstanceWithMethod,
                      op::kStartInstanceClientLib, op::kStartInstance,
                      "REST start failed, falling back to CLI: ", "Error starting instance: "},
        LifecycleCase{"Stop", &app::state::ConnectionsNotifier::stopInstanceWithMethod,
                      op::kStopInstanceClientLib, op::kStopInstance,
                      "REST stop failed, falling back to CLI: ", "Error stopping instance: "},
        LifecycleCase{"Suspend", &app::state::ConnectionsNotifier::suspendInstanceWithMethod,
                      op::kSuspendInstanceClientLib, op::kSuspendInstance,
                      "REST suspend failed, falling back to CLI: ", "Error suspending instance: "},
        LifecycleCase{"Resume", &app::state::ConnectionsNotifier::resumeInstanceWithMethod,
                      op::kResumeInstanceClientLib, op::kResumeInstance,
                      "REST resume failed, falling back to CLI: ", "Error resuming instance: "},
        LifecycleCase{"Reset", &app::state::ConnectionsNotifier::resetInstanceWithMethod,
                      op::kResetInstanceClientLib, op::kResetInstance,
                      "REST reset failed, falling back to CLI: ", "Error resetting instance: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TunnelsTest, TheSuccessIsAnnouncedOnceTheInstanceWasReadAgain) {
  // Holding the refresh lets the test look at the operation between the REST success and the end
  // of the refresh.
  heldRefresh.emplace();
  fakeCore().replyUnit(op::kStopInstanceClientLib);
  const async::Future<void> stopping =
      tunnels().stopInstanceWithMethod({"proj-a", "zone-a", "vm-1"});
  // Pumps until the refresh is requested; the operation is still waiting on it, with no notice
  // yet.
  ASSERT_TRUE(pumpUntil([&] { return !instanceRefreshes.empty(); }));
  pumpPending();
  EXPECT_FALSE(stopping.isReady());
  EXPECT_TRUE(notifications.shown().empty()) << "the lists still show the old state";
  // Completing the held refresh lets the operation finish, and only then is success announced.
  heldRefresh->complete();
  finish(stopping);
  pumpPending();
  EXPECT_EQ(notifications.titles(), std::vector<std::string>{"✓ Stop completed: vm-1"});
}

TEST_F(TunnelsTest, SuspendClosesTheInstancesTunnelsFirstEvenWhenItFails) {
  // vm-10 begins with vm-1, yet its tunnel must stay, so tunnels match on the whole instance name.
  startsAnswer({40001, 40002, 40003});
  open("vm-1", 22, 40001);
  open("vm-1", 3389, 40002);
  open("vm-10", 22, 40003);
  fakeCore().replyUnit(op::kStopConnection);
  fakeCore().replyNativeError(op::kSuspendInstanceClientLib, "REST said no");
  fakeCore().replyNativeError(op::kSuspendInstance, "CLI said no");
  // Both methods fail, yet both vm-1 tunnels are stopped and removed; the failure does not undo
  // the closing.
  EXPECT_TRUE(
      awaitFuture(tunnels().suspendInstanceWithMethod({"proj-a", "zone-a", "vm-1"})).hasError());
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 2);
  EXPECT_FALSE(entry("proj-a:zone-a:vm-1:22"));
  EXPECT_FALSE(entry("proj-a:zone-a:vm-1:3389"));
  EXPECT_TRUE(entry("proj-a:zone-a:vm-10:22"));
}

TEST_F(TunnelsTest, OnlySuspendClosesTunnels) {
  startsAnswer({40001});
  open("vm-1", 22, 40001);
  // A stop leaves the instance's tunnel in place and calls no native stop.
  fakeCore().replyUnit(op::kStopInstanceClientLib);
  finish(tunnels().stopInstanceWithMethod({"proj-a", "zone-a", "vm-1"}));
  EXPECT_TRUE(entry("proj-a:zone-a:vm-1:22"));
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 0);
}

}  // namespace
}  // namespace torvane::testing
