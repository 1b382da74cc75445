/*
 * Wraps the bridge's host key calls, each keyed by the VM's project, zone and name.
 * findHostKeyChange reads the pins first and asks the server through the tunnel only when some
 * exist, then reports a change only if the offered fingerprint equals none of them.
 */
#include "app/src/features/host_keys/host_key_change.h"

#include <algorithm>

#include "app/src/bridge/api/api.h"

namespace torvane::app::features::host_keys {

async::Future<std::string> pinHostKey(state::InstanceRef vm, int localPort) {
  return bridge::pinHostKey(vm.projectId, vm.zone, vm.name, static_cast<uint16_t>(localPort));
}

async::Future<std::optional<HostKeyChange>> findHostKeyChange(state::InstanceRef vm,
                                                              int localPort) {
  const wire::List<HostKeyFingerprint> pinned =
      co_await bridge::getPinnedHostKeys(vm.projectId, vm.zone, vm.name);
  // With no pins there is nothing to differ from, and the server is not contacted.
  if (pinned->empty()) co_return std::nullopt;
  const HostKeyFingerprint offered = co_await bridge::getOfferedHostKey(
      vm.projectId, vm.zone, vm.name, static_cast<uint16_t>(localPort));
  // Matching any one pin is enough; a change lists all pins beside the offered key.
  if (std::find(pinned->begin(), pinned->end(), offered) != pinned->end()) co_return std::nullopt;
  co_return HostKeyChange{*pinned, offered};
}

async::Future<void> forgetPinnedHostKeys(state::InstanceRef vm) {
  co_await bridge::forgetHostKeys(vm.projectId, vm.zone, vm.name);
}

}  // namespace torvane::app::features::host_keys
