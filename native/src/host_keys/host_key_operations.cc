// The host key operations of the native core: what is pinned for a VM, what its server offers now,
// the first contact that pins it for a client that cannot pin under the store's lock, and
// forgetting the pins when the user has chosen to.
#include "native/generated/handlers.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/host_keys/host_key_pins.h"
#include "native/src/host_keys/host_key_probe.h"
#include "native/src/host_keys/key_digests.h"
#include "native/src/tunnels/ssh_tunnel_of.h"

namespace torvane::native::ops {
namespace {

HostKeyFingerprint fingerprintOf(const ssh_keys::PublicKey& key) {
  return HostKeyFingerprint{host_keys::keyKindName(key.type), host_keys::sha256Fingerprint(key)};
}

std::string aliasOf(const std::string& projectId, const std::string& zone,
                    const std::string& instanceName) {
  gcloud::requireInstance(projectId, zone, instanceName);
  return host_keys::hostKeyAlias(projectId, zone, instanceName);
}

}  // namespace

wire::List<HostKeyFingerprint> getPinnedHostKeys(const std::string& projectId,
                                                 const std::string& zone,
                                                 const std::string& instanceName) {
  std::vector<HostKeyFingerprint> fingerprints;
  for (const ssh_keys::PublicKey& key :
       host_keys::pinnedHostKeys(aliasOf(projectId, zone, instanceName))) {
    fingerprints.push_back(fingerprintOf(key));
  }
  return wire::makeList(std::move(fingerprints));
}

HostKeyFingerprint getOfferedHostKey(const std::string& projectId, const std::string& zone,
                                     const std::string& instanceName, uint16_t localPort) {
  const std::string alias = aliasOf(projectId, zone, instanceName);
  const tunnels::TunnelOwner tunnel =
      tunnels::sshTunnelOf(projectId, zone, instanceName, localPort);
  return fingerprintOf(host_keys::offeredHostKey(tunnel, host_keys::pinnedHostKeys(alias)));
}

std::string pinHostKey(const std::string& projectId, const std::string& zone,
                       const std::string& instanceName, uint16_t localPort) {
  const std::string alias = aliasOf(projectId, zone, instanceName);
  std::vector<ssh_keys::PublicKey> pinned = host_keys::pinnedHostKeys(alias);
  if (pinned.empty()) {
    const tunnels::TunnelOwner tunnel =
        tunnels::sshTunnelOf(projectId, zone, instanceName, localPort);
    // Pins under the store's lock, as SFTP does; refuses the key when another connection pinned
    // a different one meanwhile.
    host_keys::verifyHostKey(alias, host_keys::offeredHostKey(tunnel, {}));
    pinned = host_keys::pinnedHostKeys(alias);
  }
  return host_keys::pinnedKeyAlgorithms(pinned);
}

uint32_t forgetHostKeys(const std::string& projectId, const std::string& zone,
                        const std::string& instanceName) {
  return static_cast<uint32_t>(host_keys::forgetHostKeys(aliasOf(projectId, zone, instanceName)));
}

}  // namespace torvane::native::ops
