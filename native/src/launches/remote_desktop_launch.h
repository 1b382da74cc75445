// The one launch path of the remote-desktop clients (RDP and VNC): the checks, the choice of an
// installed client, the start and the log line are the same; only the protocol's own part differs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/launches/client_catalog.h"
#include "native/src/launches/key_file.h"
#include "native/src/logging/native_log.h"

namespace torvane::native::launches {

template <class Client>
struct RemoteDesktopProtocol {
  // "RDP client", "VNC viewer": how the log names the started program.
  std::string clientKind;
  const std::vector<ClientPrograms<Client>>& clients;
  // The error text when none of `clients` is installed.
  std::string noClientText;
  // Starts the chosen client on the tunnel's local port.
  std::function<void(const ClientChoice<Client>&)> start;
};

// Checks the instance name and port, chooses `preferred` or else the first installed client,
// starts it and says so in the log. Throws NativeErrorException when nothing can be started.
template <class Client>
ClientChoice<Client> launchRemoteDesktop(uint16_t localPort, const std::string& instanceName,
                                         const Client& preferred,
                                         const RemoteDesktopProtocol<Client>& protocol) {
  gcloud::requireResourceName("instance name", instanceName);
  if (localPort == 0) throw core::NativeErrorException("Invalid local port 0");
  const auto choice = chooseClient(protocol.clients, std::optional(preferred));
  if (!choice) throw core::NativeErrorException(protocol.noClientText);
  protocol.start(*choice);
  logging::logInfo("Started the " + protocol.clientKind + " " + toString(choice->client) + " for " +
                   instanceName + (choice->usedFallback ? " (fallback)" : ""));
  return *choice;
}

// The local end of a tunnel as the clients are given it.
std::string loopbackEndpoint(uint16_t port);

// Starts Remmina (`program`) on a private connection file for `instanceName`: its name, the
// protocol ("RDP", "VNC") and the tunnel's endpoint, then `settings`. Throws NativeErrorException,
// before anything is written, when the name breaks the cloud's naming rule or a value could not
// stand in the file as given (key_file.h).
void launchRemmina(const std::string& program, const std::string& instanceName,
                   const std::string& protocol, uint16_t port, const KeyFileEntries& settings);

}  // namespace torvane::native::launches
