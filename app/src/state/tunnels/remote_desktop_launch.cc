// Starting an RDP or VNC client over the instance's tunnel.
#include <exception>
#include <string>

#include "app/src/bridge/api/api.h"
#include "app/src/bridge/api/rdp_client.h"
#include "app/src/bridge/api/vnc_client.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/tunnels/wire_port.h"
#include "platform/async/failure.h"

namespace torvane::app {

namespace {

std::string fallbackText(const std::string& clientName) {
  return "Your preferred client was unavailable. Using " + clientName + " instead.";
}

async::Future<std::optional<std::string>> startRdpClient(uint16_t localPort,
                                                         std::string instanceName,
                                                         RdpSettings settings) {
  const RdpLaunchResult result =
      co_await bridge::launchRdp(localPort, std::move(instanceName), std::move(settings));
  if (!result.usedFallback) co_return std::nullopt;
  co_return bridge::rdpClientLabel(result.client);
}

async::Future<std::optional<std::string>> startVncClient(uint16_t localPort,
                                                         std::string instanceName,
                                                         VncSettings settings) {
  const VncLaunchResult result =
      co_await bridge::launchVnc(localPort, std::move(instanceName), std::move(settings));
  if (!result.usedFallback) co_return std::nullopt;
  co_return bridge::vncClientLabel(result.client);
}

}  // namespace

async::Future<std::optional<int>> ConnectionsNotifier::tunnelForLaunch(InstanceRef vm,
                                                                       int remotePort) {
  const auto self = shared_from_this();
  const std::string key = makeTunnelKey(vm, remotePort);
  const TunnelStatePtr open = state().find(key);
  if (open && open->status == TunnelStatus::connected && open->localPort) co_return open->localPort;
  co_await connect(vm, remotePort);
  const TunnelStatePtr opened = state().find(key);
  if (!opened || opened->status != TunnelStatus::connected) co_return std::nullopt;
  co_return opened->localPort;
}

void ConnectionsNotifier::recordLaunchFailure(const std::string& key, const Claim& claim,
                                              int remotePort, const std::string& failure) {
  if (!stillHolds(key, claim)) return;
  const TunnelStatePtr current = state().find(key);
  if (current->status != TunnelStatus::connected) return;
  // The tunnel stays in the health checks and reconnection, which need what it carries.
  TunnelState noted = current->steppedTo(TunnelStatus::connected);
  noted.remotePort = remotePort;
  noted.errorMessage = "Launch Failed: " + failure;
  noted.lastHealthCheck = current->lastHealthCheck;
  writeEntry(key, std::move(noted));
}

async::Future<bool> ConnectionsNotifier::launchOverTunnel(InstanceRef vm, int remotePort,
                                                          std::string fallbackTitle,
                                                          ClientLaunch launch) {
  const auto self = shared_from_this();
  const std::string key = makeTunnelKey(vm, remotePort);
  const std::optional<int> localPort = co_await tunnelForLaunch(vm, remotePort);
  if (!localPort) co_return false;
  const Claim seen = observeKey(key);
  std::exception_ptr failure;
  try {
    const async::Future<std::optional<std::string>> launched = launch(toWirePort(*localPort));
    const std::optional<std::string> fallbackClient = co_await launched;
    if (fallbackClient) {
      const std::string body = fallbackText(*fallbackClient);
      announce([=](NotificationService& n) { return n.notifyGeneral(body, fallbackTitle); });
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return true;
  recordLaunchFailure(key, seen, remotePort, async::printedForm(failure));
  co_return false;
}

async::Future<bool> ConnectionsNotifier::launchRDP(InstanceRef vm,
                                                   std::optional<RdpSettings> settings) {
  const auto self = shared_from_this();
  const std::string instanceName = vm.name;
  // The preferred client is read once the tunnel is open, right before the launch.
  return launchOverTunnel(std::move(vm), kRdpPort, "RDP Client Fallback",
                          [self, instanceName, settings](uint16_t localPort) {
                            RdpSettings sent = settings.value_or(RdpSettings{});
                            sent.client = self->dependencies_.preferredRdpClient(self->ref());
                            return startRdpClient(localPort, instanceName, std::move(sent));
                          });
}

async::Future<bool> ConnectionsNotifier::launchVNC(InstanceRef vm,
                                                   std::optional<VncSettings> settings) {
  const auto self = shared_from_this();
  const std::string instanceName = vm.name;
  return launchOverTunnel(std::move(vm), kVncPort, "VNC Client Fallback",
                          [self, instanceName, settings](uint16_t localPort) {
                            VncSettings sent;
                            sent.quality = VncQuality::auto_;
                            if (settings) sent = *settings;
                            sent.client = self->dependencies_.preferredVncClient(self->ref());
                            return startVncClient(localPort, instanceName, std::move(sent));
                          });
}

}  // namespace torvane::app
