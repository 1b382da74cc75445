// The application's holder of SSHFS mounts: whether SSHFS can be used, the mounts the native core
// holds, and the mount, unmount and file-manager actions with their outcome. The native core owns
// the mounts; this holder keeps what it last reported.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/src/state/common/actions_in_flight.h"
#include "app/src/state/common/latest_request.h"
#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_state.h"
#include "platform/async/future.h"
#include "platform/state/family.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

namespace torvane::app::state {

struct SshfsMountRequest {
  InstanceRef vm;
  std::string username;
  std::string remotePath;
  std::string localPath;
  // The local port of the VM's port-22 tunnel.
  int tunnelPort = 0;
  SshfsMountOptions options;
};

// The VM a mount is of.
InstanceRef mountedVm(const SshfsMount& mount);

class SshfsMountNotifier : public torvane::state::Notifier<SshfsMountState>,
                           public std::enable_shared_from_this<SshfsMountNotifier> {
 public:
  // The initial state; the status check and then the mount list are fetched in the background.
  SshfsMountState build() override;

  async::Future<void> checkSshfsStatus();
  async::Future<void> refreshMounts();
  // None of these fails: a failure becomes the state's error text and a failed result.
  async::Future<MountResult> mount(SshfsMountRequest request);
  async::Future<UnmountResult> unmount(std::string mountPoint);
  async::Future<void> unmountAll();
  // `mountId` is the mount's id, handed to the native core as its mount point.
  async::Future<void> openInFileManager(std::string mountId);
  // The native core's suggestion, or ~/gcp-mounts/<instance> when it has none.
  async::Future<std::string> getDefaultMountPoint(std::string instanceName, std::string remotePath);
  void clearMessages();

 private:
  async::Future<void> initialize();
  // Actions may run side by side: the state is loading while any of them runs.
  void beginAction();
  // Every write goes through here, so the tunnel table learns which tunnels the mounts ride on.
  void write(SshfsMountState next);
  void tellRiddenTunnels(const std::vector<SshfsMount>& mounts);

  ActionsInFlight actions_;
  // Only the answer to the newest request of each kind is applied.
  LatestRequest statusRequests_;
  LatestRequest listRequests_;
  std::set<std::pair<std::string, int>> riddenTunnels_;
};

extern torvane::state::NotifierProvider<SshfsMountNotifier> sshfsMountProvider;
// True only when a status exists and both of its flags are true.
extern torvane::state::Provider<bool> sshfsAvailableProvider;

// The active mounts of one VM (project, zone and name), in list order.
using InstanceMountsFamily =
    torvane::state::Family<torvane::state::Provider<std::vector<SshfsMount>>, InstanceRef>;
extern const InstanceMountsFamily instanceMountsProvider;

}  // namespace torvane::app::state
