// An instance's stored RDP credentials, kept under its instance key so that VMs of one name in
// other projects or zones never see them. Credentials from before, kept under the bare name, are
// offered only while exactly one listed VM has that name, and move to the key when that VM saves.
#pragma once

#include <string>

#include "app/src/services/storage_service.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"
#include "platform/state/provider_container.h"

namespace torvane::app::state {

struct InstanceRdpCredentials {
  services::RdpCredentials credentials;
  // They were read from the bare name's entry: a save or a clear for this VM ends that entry.
  bool fromBareName = false;

  bool operator==(const InstanceRdpCredentials&) const = default;
};

// Fails when the store cannot be read; then nothing is known and nothing may change it.
async::Future<InstanceRdpCredentials> readRdpCredentials(
    torvane::state::ProviderContainer& container, InstanceRef vm);

// Writes the credentials under the instance key; then, when `read` came from the bare name,
// removes that entry. A failed write leaves the bare name's entry as it was.
async::Future<void> saveRdpCredentials(InstanceRef vm, InstanceRdpCredentials read,
                                       std::string username, std::string password,
                                       std::string domain);

// Removes the instance key's entry, and the bare name's when `read` came from it.
async::Future<void> clearRdpCredentials(InstanceRef vm, InstanceRdpCredentials read);

}  // namespace torvane::app::state
