/*
 * Mirrors the native core's SSHFS mounts into application state and runs the mount actions. build
 * starts the status check followed by the list refresh and watches the tunnel table. Every state
 * change passes through write, which also tells the tunnel table which port-22 tunnels the mounts
 * use. Mount, unmount and unmount-all begin and end an action around their work, record an error
 * or success text, and refresh the list after a success. Derived providers expose availability and
 * the mounts of one VM.
 */
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"

#include <glib.h>

#include <exception>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/state/sshfs_mounts/mount_input_rules.h"
#include "app/src/state/tunnels/connected_port.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "platform/async/failure.h"

namespace torvane::app::state {

InstanceRef mountedVm(const SshfsMount& mount) {
  return {mount.projectId, mount.zone, mount.instanceName};
}

torvane::state::NotifierProvider<SshfsMountNotifier> sshfsMountProvider("sshfsMountProvider");

torvane::state::Provider<bool> sshfsAvailableProvider("sshfsAvailableProvider",
                                                      [](torvane::state::Ref& ref) {
                                                        const std::optional<SshfsStatus> status =
                                                            ref.watch(sshfsMountProvider).status;
                                                        // A missing status, as before the first check
                                                        // answers, reads as unavailable.
                                                        return status && status->available &&
                                                               status->extraFlag;
                                                      });

const InstanceMountsFamily instanceMountsProvider(
    "instanceMountsProvider", [](const std::string& name, const InstanceRef& vm) {
      // Each VM gets its own provider, named with the VM's key, that filters the shared list and
      // rebuilds whenever the mount state changes.
      return torvane::state::Provider<std::vector<SshfsMount>>(
          name + "(" + vm.key() + ")", [vm](torvane::state::Ref& ref) {
            std::vector<SshfsMount> mounts;
            for (const SshfsMount& mount : ref.watch(sshfsMountProvider).activeMounts) {
              if (mountedVm(mount) == vm) mounts.push_back(mount);
            }
            return mounts;
          });
    });

namespace {

constexpr int kSshPort = 22;

std::string failureText(const std::exception_ptr& failure) {
  return async::printedForm(failure);
}

}  // namespace

SshfsMountState SshfsMountNotifier::build() {
  async::spawn(initialize(), "SSHFS start-up");
  // A mount's tunnel that ended or came back on another port is shown at once: the list is read
  // again whenever the table no longer says of a mount's tunnel what the list does.
  ref().listen(activeConnectionsProvider, [this](const TunnelTable&, const TunnelTable& table) {
    // Example: a mount not marked stale whose tunnel ended finds no connected port, so tunnelOn is
    // false and equals stale; the scan stops there because one refresh rereads every mount.
    for (const SshfsMount& mount : state().activeMounts) {
      const bool tunnelOn =
          connectedLocalPort(table, mountedVm(mount), kSshPort) == int{mount.tunnelPort};
      if (tunnelOn == mount.stale) {
        async::spawn(refreshMounts(), "SSHFS mounts after a tunnel change");
        return;
      }
    }
  });
  // Actions started before a rebuild still run, and still count.
  SshfsMountState initial;
  initial.isLoading = actions_.any();
  return initial;
}

async::Future<void> SshfsMountNotifier::initialize() {
  const auto self = shared_from_this();
  // The mount list is fetched only after the status check has finished, whether that check
  // succeeded or not.
  co_await checkSshfsStatus();
  co_await refreshMounts();
}

void SshfsMountNotifier::write(SshfsMountState next) {
  // Copied before the state is moved into setState, since next is unusable afterwards.
  const std::vector<SshfsMount> mounts = next.activeMounts;
  setState(std::move(next));
  tellRiddenTunnels(mounts);
}

void SshfsMountNotifier::tellRiddenTunnels(const std::vector<SshfsMount>& mounts) {
  ConnectionsNotifier::RiddenTunnels tunnels;
  for (const SshfsMount& mount : mounts) {
    tunnels.emplace(makeTunnelKey(mountedVm(mount), kSshPort), mount.tunnelPort);
  }
  // The connections holder is called only when the tunnels differ from the last successful send;
  // riddenTunnels_ changes only after that call succeeds, so a failed send is tried again on the
  // next write.
  if (tunnels == riddenTunnels_) return;
  try {
    ref().notifier(activeConnectionsProvider).setRiddenTunnels("sshfs", tunnels);
  } catch (const async::StateError&) {
    // The container is gone, and the tunnel table with it.
    return;
  }
  riddenTunnels_ = std::move(tunnels);
}

void SshfsMountNotifier::beginAction() {
  actions_.begin();
  // Starting an action also clears the previous error and success texts, since copyWith replaces
  // both.
  write(state().copyWith({.isLoading = true}));
}

async::Future<void> SshfsMountNotifier::checkSshfsStatus() {
  const auto self = shared_from_this();
  // If a newer check starts meanwhile, this answer is dropped, on success and on failure alike.
  const std::uint64_t request = statusRequests_.start();
  try {
    SshfsStatus status = co_await bridge::getSshfsStatus();
    if (statusRequests_.isNewest(request)) {
      // This copy also clears the error and success texts; the earlier failure text is cleared
      // separately because copyWith carries it over.
      SshfsMountState next = state().copyWith({.status = std::move(status)});
      next.statusCheckFailure = std::nullopt;
      write(std::move(next));
    }
  } catch (...) {
    if (statusRequests_.isNewest(request)) {
      // Kept apart from the actions' outcome, which the mounts' next refresh clears.
      SshfsMountState next = state();
      next.statusCheckFailure =
          "Failed to check SSHFS status: " + failureText(std::current_exception());
      write(std::move(next));
    }
  }
}

async::Future<void> SshfsMountNotifier::refreshMounts() {
  const auto self = shared_from_this();
  const std::uint64_t request = listRequests_.start();
  try {
    const wire::List<SshfsMount> mounts = co_await bridge::refreshSshfsMountStatus();
    if (listRequests_.isNewest(request)) {
      // Replacing the list also clears both texts; a null list from the bridge means no mounts.
      write(state().copyWith({.activeMounts = mounts ? *mounts : std::vector<SshfsMount>{}}));
    }
  } catch (...) {
    if (listRequests_.isNewest(request)) {
      write(state().copyWith(
          {.error = "Failed to refresh mounts: " + failureText(std::current_exception())}));
    }
  }
}

async::Future<MountResult> SshfsMountNotifier::mount(SshfsMountRequest request) {
  const auto self = shared_from_this();
  beginAction();
  if (const std::optional<std::string> problem =
          mountInputProblem(request.username, request.remotePath, request.localPath)) {
    // Every exit from here on ends the action begun above, and the loading flag takes the value
    // that actions_.end() returns.
    write(state().copyWith({.isLoading = actions_.end(), .error = *problem}));
    // Rejected input never reaches the bridge; the result carries the problem text and the
    // requested mount point.
    co_return MountResult{false, std::nullopt, *problem, request.localPath};
  }
  MountResult result;
  try {
    result =
        co_await bridge::sshfsMount(request.vm.projectId, request.vm.zone, request.vm.name,
                                    request.username, request.remotePath, request.localPath,
                                    static_cast<uint16_t>(request.tunnelPort), request.options);
  } catch (...) {
    const std::string failure = failureText(std::current_exception());
    write(state().copyWith({.isLoading = actions_.end(), .error = "Mount error: " + failure}));
    co_return MountResult{false, std::nullopt, failure, request.localPath};
  }
  if (!result.success) {
    write(state().copyWith(
        {.isLoading = actions_.end(), .error = result.error.value_or("Mount failed")}));
    co_return result;
  }
  // The refresh runs first because it clears both texts; writing the success message afterwards
  // keeps that message.
  co_await refreshMounts();
  write(state().copyWith({.isLoading = actions_.end(),
                          .successMessage = "Mounted successfully: " + result.mountPoint}));
  co_return result;
}

async::Future<UnmountResult> SshfsMountNotifier::unmount(std::string mountPoint) {
  const auto self = shared_from_this();
  beginAction();
  UnmountResult result;
  try {
    result = co_await bridge::sshfsUnmount(mountPoint);
  } catch (...) {
    const std::string failure = failureText(std::current_exception());
    write(state().copyWith({.isLoading = actions_.end(), .error = "Unmount error: " + failure}));
    co_return UnmountResult{false, failure, mountPoint};
  }
  if (!result.success) {
    write(state().copyWith(
        {.isLoading = actions_.end(), .error = result.error.value_or("Unmount failed")}));
    co_return result;
  }
  co_await refreshMounts();
  write(state().copyWith({.isLoading = actions_.end(),
                          .successMessage = "Unmounted successfully: " + result.mountPoint}));
  co_return result;
}

async::Future<void> SshfsMountNotifier::unmountAll() {
  const auto self = shared_from_this();
  beginAction();
  wire::List<UnmountResult> results;
  try {
    results = co_await bridge::sshfsUnmountAll();
  } catch (...) {
    write(
        state().copyWith({.isLoading = actions_.end(),
                          .error = "Unmount all error: " + failureText(std::current_exception())}));
    co_return;
  }
  // A null list counts as none failed; for example, three results with one failure give "Some
  // mounts failed to unmount: 1".
  int failed = 0;
  if (results) {
    for (const UnmountResult& result : *results) {
      if (!result.success) ++failed;
    }
  }
  // The list is refreshed even when some unmounts failed, since the others may be gone.
  co_await refreshMounts();
  if (failed > 0) {
    write(state().copyWith({.isLoading = actions_.end(),
                            .error = "Some mounts failed to unmount: " + std::to_string(failed)}));
  } else {
    write(state().copyWith(
        {.isLoading = actions_.end(), .successMessage = "All mounts unmounted successfully"}));
  }
}

async::Future<void> SshfsMountNotifier::openInFileManager(std::string mountId) {
  const auto self = shared_from_this();
  try {
    // Not an action, so the loading flag is untouched; a success writes nothing, and a failure
    // sets the error and clears the success text.
    co_await bridge::openSshfsMountInFileManager(std::move(mountId), std::nullopt);
  } catch (...) {
    write(state().copyWith(
        {.error = "Failed to open file manager: " + failureText(std::current_exception())}));
  }
}

async::Future<std::string> SshfsMountNotifier::getDefaultMountPoint(std::string instanceName,
                                                                    std::string remotePath) {
  try {
    co_return co_await bridge::getDefaultSshfsMountPoint(instanceName, std::move(remotePath));
  } catch (...) {
    // The user's own home, wherever it is.
  }
  // Any failure falls back to the home directory: home /home/u and instance web-1 give
  // /home/u/gcp-mounts/web-1.
  co_return std::string(g_get_home_dir()) + "/gcp-mounts/" + instanceName;
}

void SshfsMountNotifier::clearMessages() {
  // An empty change keeps the list, status, flag and status-check failure, and clears both texts.
  write(state().copyWith({}));
}

}  // namespace torvane::app::state
