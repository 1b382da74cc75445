// The SFTP operations of a file view as the native core carries them out, each sent only while the
// tunnel table still routes the instance's port 22 through the view's local port: a reconnected
// tunnel listens on a new port, and the old one may by then lead to another VM.
#pragma once

#include <memory>
#include <string>

#include "app/src/features/sftp/transfers/remote_files.h"
#include "app/src/state/tunnels/tunnel_table.h"
#include "platform/state/provider_container.h"

namespace torvane::app::features::sftp {

// Whether the table's port-22 entry of the instance is a connected tunnel on `localPort`.
bool tunnelStillOn(const state::TunnelTable& table, const state::InstanceRef& instance,
                   int localPort);

class TunnelRemoteFiles : public RemoteFiles {
 public:
  // The instance's tunnel opened again on `localPort`: the calls from now on go there, each in a
  // session of that tunnel. A transfer already running stays where it is.
  virtual void moveTo(int localPort) = 0;
  // The calls from now on log in as `userName`, the name the VM knows the account by.
  virtual void logInAs(std::string userName) = 0;
};

// Reads the tunnel table of `container`, which must outlive what is returned.
std::shared_ptr<TunnelRemoteFiles> sftpOverTunnel(torvane::state::ProviderContainer& container,
                                                  SftpEndpoint endpoint);

}  // namespace torvane::app::features::sftp
