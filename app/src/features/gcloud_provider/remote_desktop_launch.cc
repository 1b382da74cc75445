// Starting an RDP or VNC client over the instance's tunnel.
#include <exception>
#include <string>

#include "app/src/bridge/api/api.h"
#include "app/src/bridge/api/rdp_client.h"
#include "app/src/bridge/api/vnc_client.h"
#include "app/src/features/gcloud_provider/connections_notifier.h"
#include "app/src/features/gcloud_provider/tunnel_key.h"
#include "app/src/features/gcloud_provider/wire_port.h"
#include "platform/async/failure.h"

namespace torvane::app {

namespace {

// clientName is the label of the client actually used, as given by the bridge.
std::string fallbackText(const std::string& clientName) {
  return "Your preferred client was unavailable. Using " + clientName + " instead.";
}

}  // namespace

// Reuses a connected tunnel when it has a local port and the same project and zone. Otherwise it
// connects and reads the tunnel table again. It yields nullopt unless the tunnel ends up
// connected.
async::Future<std::optional<int>> ConnectionsNotifier::tunnelForLaunch(std::string projectId,
                                                                       std::string zone,
                                                                       std::string instanceName,
                                                                       int remotePort) {
  // Holding self keeps the notifier alive across every suspension below.
  const auto self = shared_from_this();
  const std::string key = makeTunnelKey(instanceName, remotePort);
  // The key does not name the project: a tunnel to a namesake elsewhere is not this instance's.
  const TunnelStatePtr open = state().find(key);
  if (open && open->status == TunnelStatus::connected && open->localPort &&
      open->projectId == projectId && open->zone == zone) {
    co_return open->localPort;
  }
  // The connect result is not used; the outcome is read back from the tunnel table.
  co_await connect(projectId, zone, instanceName, remotePort);
  const TunnelStatePtr opened = state().find(key);
  if (!opened || opened->status != TunnelStatus::connected) co_return std::nullopt;
  co_return opened->localPort;
}

void ConnectionsNotifier::recordLaunchFailure(const std::string& key, const Claim& claim,
                                              int remotePort, const std::string& failure) {
  // The claim was taken before the launch. If the entry changed since, this failure no longer
  // belongs to it and is dropped.
  if (!stillHolds(key, claim)) return;
  const TunnelStatePtr current = state().find(key);
  // Only a still-connected tunnel gets the note; one that dropped meanwhile keeps its own status
  // and message.
  if (current->status != TunnelStatus::connected) return;
  // The tunnel stays in the health checks and reconnection, which need what it carries.
  TunnelState noted = current->steppedTo(TunnelStatus::connected);
  noted.remotePort = remotePort;
  // For example, a failure printed as "timeout" is stored as "Launch Failed: timeout".
  noted.errorMessage = "Launch Failed: " + failure;
  noted.lastHealthCheck = current->lastHealthCheck;
  writeEntry(key, std::move(noted));
}

async::Future<bool> ConnectionsNotifier::launchRDP(std::string projectId, std::string zone,
                                                   std::string instanceName,
                                                   std::optional<RdpSettings> settings) {
  const auto self = shared_from_this();
  const std::string key = makeTunnelKey(instanceName, kRdpPort);
  const std::optional<int> localPort =
      co_await tunnelForLaunch(projectId, zone, instanceName, kRdpPort);
  if (!localPort) co_return false;
  // The claim is taken once the tunnel is ready and before the launch, so recordLaunchFailure can
  // tell whether the entry has moved on.
  const Claim seen = observeKey(key);
  // Any exception from preparing settings or launching is caught here and turns into a recorded
  // failure and false.
  std::exception_ptr failure;
  try {
    // Without settings, RdpSettings' defaults are sent. extraFlag is always false, and the client
    // is the user's preferred one.
    RdpSettings sent;
    if (settings) {
      sent.username = settings->username;
      sent.password = settings->password;
      sent.domain = settings->domain;
      sent.width = settings->width;
      sent.height = settings->height;
      sent.fullscreen = settings->fullscreen;
    }
    sent.extraFlag = false;
    sent.client = dependencies_.preferredRdpClient(ref());
    const RdpLaunchResult result =
        co_await bridge::launchRdp(toWirePort(*localPort), instanceName, sent);
    // A fallback still counts as success; the user is only told which client was used instead.
    if (result.usedFallback) {
      const std::string body = fallbackText(bridge::rdpClientLabel(result.client));
      announce(
          [=](NotificationService& n) { return n.notifyGeneral(body, "RDP Client Fallback"); });
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return true;
  recordLaunchFailure(key, seen, kRdpPort, async::printedForm(failure));
  co_return false;
}

async::Future<bool> ConnectionsNotifier::launchVNC(std::string projectId, std::string zone,
                                                   std::string instanceName,
                                                   std::optional<VncSettings> settings) {
  const auto self = shared_from_this();
  const std::string key = makeTunnelKey(instanceName, kVncPort);
  const std::optional<int> localPort =
      co_await tunnelForLaunch(projectId, zone, instanceName, kVncPort);
  if (!localPort) co_return false;
  const Claim seen = observeKey(key);
  std::exception_ptr failure;
  try {
    VncSettings sent;
    // Quality defaults to auto_ and is replaced only when settings are given.
    sent.quality = VncQuality::auto_;
    if (settings) {
      sent.password = settings->password;
      sent.width = settings->width;
      sent.height = settings->height;
      sent.fullscreen = settings->fullscreen;
      sent.viewOnly = settings->viewOnly;
      sent.quality = settings->quality;
    }
    // The preferred client is looked up on every launch, so a change of preference applies to the
    // next one.
    sent.client = dependencies_.preferredVncClient(ref());
    const VncLaunchResult result =
        co_await bridge::launchVnc(toWirePort(*localPort), instanceName, sent);
    if (result.usedFallback) {
      const std::string body = fallbackText(bridge::vncClientLabel(result.client));
      announce(
          [=](NotificationService& n) { return n.notifyGeneral(body, "VNC Client Fallback"); });
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return true;
  recordLaunchFailure(key, seen, kVncPort, async::printedForm(failure));
  co_return false;
}

}  // namespace torvane::app
