// Starting an RDP or VNC client over the instance's tunnel.
#include <exception>
#include <string>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/bridge/api/rdp_client.h"
#include "app/src/bridge/api/vnc_client.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/tunnels/wire_port.h"
#include "platform/async/failure.h"
#include "platform/ui/texts.h"

namespace torvane::app::state {

namespace {

std::string fallbackText(const std::string& clientName) {
  return "Your preferred client was unavailable. Using " + clientName + " instead.";
}

// Resolves to nothing when the preferred client started, or to the fallback client's label; a
// launch failure propagates to launchOverTunnel.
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

// An entry already connected with a local port is reused with opened false. Otherwise connect is
// awaited, its return value ignored and the table read again, so opened is true only when the
// key's entry ends up connected.
async::Future<ConnectionsNotifier::LaunchTunnel> ConnectionsNotifier::tunnelForLaunch(
    InstanceRef vm, int remotePort) {
  const auto self = shared_from_this();
  const std::string key = makeTunnelKey(vm, remotePort);
  const TunnelStatePtr open = state().find(key);
  if (open && open->status == TunnelStatus::connected && open->localPort) {
    co_return LaunchTunnel{open->localPort, false};
  }
  co_await connect(vm, remotePort);
  const TunnelStatePtr opened = state().find(key);
  // An empty result makes launchOverTunnel report the entry's error or a generic message.
  if (!opened || opened->status != TunnelStatus::connected) co_return LaunchTunnel{};
  co_return LaunchTunnel{opened->localPort, true};
}

void ConnectionsNotifier::recordLaunchFailure(const std::string& key, const Claim& claim,
                                              int remotePort, const std::string& failure) {
  // stillHolds has checked that the entry exists, so current is non-null below.
  if (!stillHolds(key, claim)) return;
  const TunnelStatePtr current = state().find(key);
  // Only a connected tunnel gets the note; an entry in another state keeps its own message.
  if (current->status != TunnelStatus::connected) return;
  // The tunnel stays in the health checks and reconnection, which need what it carries.
  TunnelState noted = current->steppedTo(TunnelStatus::connected);
  noted.remotePort = remotePort;
  noted.errorMessage = "Launch Failed: " + failure;
  noted.lastHealthCheck = current->lastHealthCheck;
  writeEntry(key, std::move(noted));
}

async::Future<ConnectionsNotifier::LaunchOutcome> ConnectionsNotifier::launchOverTunnel(
    InstanceRef vm, int remotePort, ClientStart start) {
  const auto self = shared_from_this();
  const std::string key = makeTunnelKey(vm, remotePort);
  const LaunchTunnel tunnel = co_await tunnelForLaunch(vm, remotePort);
  // No port: the entry's error text is preferred, then a translated message naming the port.
  if (!tunnel.localPort) {
    const TunnelStatePtr entry = state().find(key);
    if (entry && entry->errorMessage) co_return LaunchOutcome{false, *entry->errorMessage};
    // TRANSLATORS: %1 is the VM's port number the tunnel leads to.
    co_return LaunchOutcome{false, ui::compose(ui::tr("No tunnel to port %1 could be opened."),
                                               {std::to_string(remotePort)})};
  }
  // Observed, not claimed, so the launch does not invalidate other operations, while any
  // disconnect or connect during the client start makes this claim stop holding.
  const Claim seen = observeKey(key);
  std::string failure;
  try {
    // The port is narrowed with toWirePort to the uint16_t the client start takes.
    const async::Future<void> started = start(toWirePort(*tunnel.localPort));
    co_await started;
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  if (failure.empty()) co_return LaunchOutcome{true, {}};
  // A tunnel opened only for a client that never started serves nobody; one that was open before
  // belongs to whoever opened it.
  if (tunnel.opened && stillHolds(key, seen) && !isRidden(key)) {
    co_await disconnect(std::move(vm), remotePort);
  } else {
    // Reached when the tunnel was open before, is ridden, or the key changed meanwhile;
    // recordLaunchFailure itself writes only while the claim holds.
    recordLaunchFailure(key, seen, remotePort, failure);
  }
  co_return LaunchOutcome{false, failure};
}

// A failure of the client start propagates through the await to launchOverTunnel's catch; a
// fallback is announced only when a label came back.
async::Future<void> ConnectionsNotifier::announceFallback(
    async::Future<std::optional<std::string>> started, std::string title) {
  const auto self = shared_from_this();
  const std::optional<std::string> fallbackClient = co_await started;
  if (!fallbackClient) co_return;
  const std::string body = fallbackText(*fallbackClient);
  announce([=](services::NotificationService& n) { return n.notifyGeneral(body, title); });
}

async::Future<ConnectionsNotifier::LaunchOutcome> ConnectionsNotifier::launchRDP(
    InstanceRef vm, std::optional<RdpSettings> settings) {
  const auto self = shared_from_this();
  const std::string instanceName = vm.name;
  // The preferred client is read once the tunnel is open, right before the launch.
  return launchOverTunnel(
      std::move(vm), kRdpPort, [self, instanceName, settings](uint16_t localPort) {
        // Given settings are kept except the client, which the preference always overrides.
        RdpSettings sent = settings.value_or(RdpSettings{});
        sent.client = self->dependencies_.preferredRdpClient(self->ref());
        return self->announceFallback(startRdpClient(localPort, instanceName, std::move(sent)),
                                      "RDP Client Fallback");
      });
}

async::Future<ConnectionsNotifier::LaunchOutcome> ConnectionsNotifier::launchVNC(
    InstanceRef vm, std::optional<VncSettings> settings) {
  const auto self = shared_from_this();
  const std::string instanceName = vm.name;
  return launchOverTunnel(
      std::move(vm), kVncPort, [self, instanceName, settings](uint16_t localPort) {
        // Without settings the VNC quality defaults to auto_; given settings replace every field,
        // then the client is set from the preference.
        VncSettings sent;
        sent.quality = VncQuality::auto_;
        if (settings) sent = *settings;
        sent.client = self->dependencies_.preferredVncClient(self->ref());
        return self->announceFallback(startVncClient(localPort, instanceName, std::move(sent)),
                                      "VNC Client Fallback");
      });
}

}  // namespace torvane::app::state
