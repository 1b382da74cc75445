// Power operations on an instance: the REST variant first, the command-line one when it fails.
#include <exception>
#include <string>

#include "app/src/bridge/api/api.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/async/failure.h"
#include "platform/async/fallback.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::state {

// One row per power operation: the REST and command-line calls, the debug-log prefixes and whether
// the instance's tunnels close first; runLifecycle reads nothing else.
struct ConnectionsNotifier::LifecycleOperation {
  using Call = async::Future<void> (*)(std::string projectId, std::string zone,
                                       std::string instanceName);
  const char* name;  // as the notifications show it
  Call rest;
  // Called only after the REST call has failed.
  Call commandLine;
  const char* fallbackLog;
  const char* failureLog;
  // Of the five rows below, only kSuspend sets this.
  bool closesTunnelsFirst;
};

namespace {

const ConnectionsNotifier::LifecycleOperation kStart{"Start",
                                                     bridge::startInstanceClientLib,
                                                     bridge::startInstance,
                                                     "REST start failed, falling back to CLI: ",
                                                     "Error starting instance: ",
                                                     false};
const ConnectionsNotifier::LifecycleOperation kStop{"Stop",
                                                    bridge::stopInstanceClientLib,
                                                    bridge::stopInstance,
                                                    "REST stop failed, falling back to CLI: ",
                                                    "Error stopping instance: ",
                                                    false};
const ConnectionsNotifier::LifecycleOperation kSuspend{"Suspend",
                                                       bridge::suspendInstanceClientLib,
                                                       bridge::suspendInstance,
                                                       "REST suspend failed, falling back to CLI: ",
                                                       "Error suspending instance: ",
                                                       true};
const ConnectionsNotifier::LifecycleOperation kResume{"Resume",
                                                      bridge::resumeInstanceClientLib,
                                                      bridge::resumeInstance,
                                                      "REST resume failed, falling back to CLI: ",
                                                      "Error resuming instance: ",
                                                      false};
const ConnectionsNotifier::LifecycleOperation kReset{"Reset",
                                                     bridge::resetInstanceClientLib,
                                                     bridge::resetInstance,
                                                     "REST reset failed, falling back to CLI: ",
                                                     "Error resetting instance: ",
                                                     false};

}  // namespace

async::Future<void> ConnectionsNotifier::runLifecycle(const LifecycleOperation& operation,
                                                      InstanceRef vm) {
  const auto self = shared_from_this();
  // The fields are copied into named strings so the fallback and notification lambdas capture
  // plain values by copy.
  const std::string name = operation.name;
  const std::string projectId = vm.projectId;
  const std::string zone = vm.zone;
  const std::string instanceName = vm.name;
  std::exception_ptr failure;
  try {
    // Tunnels are closed one after another before the power call; a failure here skips the call
    // and takes the failure path.
    if (operation.closesTunnelsFirst) co_await disconnectAllForInstance(vm);
    // Named, not temporaries in the co_await: g++ 12 destroys such temporaries twice.
    const async::Future<void> changed = async::withFallback<void>(
        [=] { return operation.rest(projectId, zone, instanceName); },
        [&operation](const std::exception_ptr& restFailure) {
          // Captures operation by reference; every row passed in is one of the namespace-scope
          // constants above, which outlive the call.
          sys::debugLog(operation.fallbackLog + async::printedForm(restFailure));
        },
        [=] { return operation.commandLine(projectId, zone, instanceName); });
    // Completes when the REST call or its command-line fallback succeeds; a failure of both
    // reaches the catch.
    co_await changed;
    // A failing refresh is reported like a failed power call, since it runs inside the same try.
    co_await refreshInstance(vm);
    announce([=](services::NotificationService& n) {
      return n.notifyLifecycleOperation(instanceName, name, projectId, true, zone);
    });
  } catch (...) {
    // The error is kept and handled after the try, where it is logged, announced with its printed
    // form and rethrown.
    failure = std::current_exception();
  }
  if (!failure) co_return;
  const std::string printed = async::printedForm(failure);
  sys::debugLog(operation.failureLog + printed);
  announce([=](services::NotificationService& n) {
    return n.notifyLifecycleOperation(instanceName, name, projectId, false, zone, printed);
  });
  // Callers see the original exception after the failure has been logged and announced.
  std::rethrow_exception(failure);
}

async::Future<void> ConnectionsNotifier::startInstanceWithMethod(InstanceRef vm) {
  // Each public power method only picks its row; the instance is moved in by value.
  return runLifecycle(kStart, std::move(vm));
}

async::Future<void> ConnectionsNotifier::stopInstanceWithMethod(InstanceRef vm) {
  return runLifecycle(kStop, std::move(vm));
}

async::Future<void> ConnectionsNotifier::suspendInstanceWithMethod(InstanceRef vm) {
  return runLifecycle(kSuspend, std::move(vm));
}

async::Future<void> ConnectionsNotifier::resumeInstanceWithMethod(InstanceRef vm) {
  return runLifecycle(kResume, std::move(vm));
}

async::Future<void> ConnectionsNotifier::resetInstanceWithMethod(InstanceRef vm) {
  return runLifecycle(kReset, std::move(vm));
}

async::Future<void> ConnectionsNotifier::refreshInstance(InstanceRef vm) {
  // Delegates to the process's dependencies with this notifier's ref, moving the instance's fields
  // out.
  return dependencies_.refreshInstance(ref(), std::move(vm.projectId), std::move(vm.zone),
                                       std::move(vm.name));
}

}  // namespace torvane::app::state
