#include "native/src/tunnels/tunnel_registry.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include "native/src/core/native_errors.h"
#include "native/src/core/shutdown.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/logging/native_log.h"
#include "native/src/process/process_runner.h"
#include "native/src/tunnels/listening_socket.h"
#include "native/src/tunnels/loopback_probe.h"
#include "native/src/tunnels/tunnel_output.h"

namespace torvane::native::tunnels {
namespace {

using Clock = std::chrono::steady_clock;

// The CLI checks the connection before it listens, which can take a while on a slow network.
constexpr auto kStartLimit = std::chrono::seconds(45);
constexpr auto kStopGrace = std::chrono::seconds(3);
constexpr auto kExitGrace = std::chrono::seconds(2);
// How long a tunnel whose listener is gone may take to be seen ended.
constexpr auto kReapWait = std::chrono::seconds(1);
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);
constexpr auto kStatusLimit = std::chrono::seconds(60);
// The longest wait for a tunnelled server's first byte when timing a round trip. The CLI opens a
// relay connection for each connection it accepts, which takes seconds on a busy machine.
constexpr int kFirstByteLimitMs = 10000;

std::atomic<uint64_t> nextGeneration{1};

[[noreturn]] void fail(const std::string& kind, const std::string& message) {
  throw core::TunnelFailureException(TunnelFailure{kind, message});
}

// The relay refuses a VM that is not running as it refuses a port that a firewall closes; only
// the VM's status tells them apart.
bool mayHideAStoppedVm(const std::string& kind) {
  return kind == "firewall_blocked" || kind == "protocol_error";
}

std::optional<std::string> instanceStatus(const std::string& projectId, const std::string& zone,
                                          const std::string& instanceName) {
  try {
    const auto instance = gcloud::gcloudJson({"compute", "instances", "describe", instanceName,
                                              "--zone=" + zone, "--project=" + projectId},
                                             kStatusLimit);
    const auto status = gcloud::textOr(instance, "status");
    return status.empty() ? std::nullopt : std::optional(status);
  } catch (const core::NativeErrorException& e) {
    logging::logWarning(std::string("The status of ") + instanceName +
                        " could not be read: " + e.what());
    return std::nullopt;
  }
}

// Fails with the kind the CLI's words report, or instance_not_running when the VM is not.
[[noreturn]] void failStart(const std::string& projectId, const std::string& zone,
                            const std::string& instanceName, const std::string& kind,
                            const std::string& message) {
  if (mayHideAStoppedVm(kind)) {
    const auto status = instanceStatus(projectId, zone, instanceName);
    if (status && *status != "RUNNING") {
      fail("instance_not_running",
           "VM " + instanceName + " is " + *status + ", not RUNNING: " + message);
    }
  }
  fail(kind, message);
}

std::string portText(const TunnelRegistry::Key& key) {
  return key.instanceName + ":" + std::to_string(key.remotePort);
}

// How the logs name a tunnel: "web-1:22 (project P, zone Z)".
std::string keyText(const TunnelRegistry::Key& key) {
  return portText(key) + " (project " + key.projectId + ", zone " + key.zone + ")";
}

// Tunnels end with this process: on the host's shutdown, and on any normal exit.
void installExitHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    core::onShutdown([] { TunnelRegistry::shared().stopAll(); });
    std::atexit([] { TunnelRegistry::shared().stopAll(); });
  });
}

}  // namespace

TunnelRegistry& TunnelRegistry::shared() {
  // Never destroyed: the exit handler still uses it after static destructors may have run.
  static auto* registry = new TunnelRegistry();
  return *registry;
}

std::optional<TunnelOwner> tunnelOwnerOfLocalPort(uint16_t localPort) {
  return TunnelRegistry::shared().ownerOfLocalPort(localPort);
}

std::shared_ptr<std::mutex> TunnelRegistry::keyMutex(const Key& key) {
  std::lock_guard lock(mutex_);
  auto& m = keyMutexes_[key];
  if (!m) m = std::make_shared<std::mutex>();
  return m;
}

std::shared_ptr<TunnelRegistry::Tunnel> TunnelRegistry::find(const Key& key) {
  std::lock_guard lock(mutex_);
  const auto it = tunnels_.find(key);
  return it == tunnels_.end() ? nullptr : it->second;
}

void TunnelRegistry::remove(const Key& key, const std::shared_ptr<Tunnel>& tunnel) {
  std::lock_guard lock(mutex_);
  const auto it = tunnels_.find(key);
  if (it != tunnels_.end() && it->second == tunnel) tunnels_.erase(it);
}

std::optional<std::string> TunnelRegistry::deathReason(const Tunnel& tunnel) {
  // A listener is gone as soon as its process dies, a moment before the process is reaped: the
  // process's end, when it comes, says more than the closed port.
  const bool listening =
      !tunnel.process->running() || listensOn(tunnel.owner.loopbackAddress, tunnel.owner.localPort);
  if (!listening) tunnel.process->waitForEnd(Clock::now() + kReapWait);
  if (!tunnel.process->running()) {
    std::string reason = "the tunnel process ended (" + tunnel.process->exitDescription() + ")";
    const std::string said = tunnelEndReason(tunnel.process->output());
    if (!said.empty()) reason += ": " + said;
    return reason;
  }
  // Its listener, not a connection: the CLI would open a session to the VM for each one.
  if (!listening) {
    return "local port " + std::to_string(tunnel.owner.localPort) + " no longer listens";
  }
  return std::nullopt;
}

uint16_t TunnelRegistry::start(const Key& key) {
  try {
    gcloud::requireProjectId(key.projectId);
    gcloud::requireZone(key.zone);
    gcloud::requireResourceName("instance name", key.instanceName);
  } catch (const core::NativeErrorException& e) {
    // No instance can carry a name the cloud refuses.
    fail("instance_not_found", e.what());
  }
  if (key.remotePort == 0) fail("protocol_error", "Remote port 0 cannot be tunnelled");
  installExitHandlers();

  const auto keyLock = keyMutex(key);
  std::lock_guard guard(*keyLock);
  if (const auto existing = find(key)) {
    if (!deathReason(*existing)) {
      logging::logInfo("Reusing the open tunnel to " + keyText(key) + " on local port " +
                       std::to_string(existing->owner.localPort));
      return existing->owner.localPort;
    }
    logging::logInfo("Replacing the dead tunnel to " + keyText(key));
    existing->process->stop(kStopGrace);
    remove(key, existing);
  }
  const auto tunnel = launch(key);
  {
    std::lock_guard lock(mutex_);
    tunnels_[key] = tunnel;
  }
  return tunnel->owner.localPort;
}

std::shared_ptr<TunnelRegistry::Tunnel> TunnelRegistry::launch(const Key& key) {
  const auto& [projectId, zone, instanceName, remotePort] = key;
  const auto gcloud = process::findOnPath("gcloud");
  if (!gcloud) fail("gcloud_not_found", "The Google Cloud CLI (gcloud) was not found on PATH");
  std::vector<std::string> argv{*gcloud,
                                "compute",
                                "start-iap-tunnel",
                                instanceName,
                                std::to_string(remotePort),
                                "--local-host-port=localhost:0",
                                "--zone=" + zone,
                                "--project=" + projectId,
                                "--quiet"};
  // Unbuffered, so that the CLI's "Listening on port" line reaches the pipe when it is printed.
  auto environment =
      process::environmentWith({{"CLOUDSDK_CORE_DISABLE_PROMPTS", "1"}, {"PYTHONUNBUFFERED", "1"}});
  const std::string name = keyText(key);
  logging::logInfo("Starting the IAP tunnel to " + name);

  const auto deadline = Clock::now() + kStartLimit;
  auto tunnel = std::make_shared<Tunnel>();
  tunnel->process = TunnelProcess::start(std::move(argv), std::move(environment));
  const auto port = tunnel->process->waitForListeningPort(deadline);
  if (!port) {
    const bool ended = !tunnel->process->running();
    tunnel->process->stop(kStopGrace);
    const std::string said = tunnelFailureText(tunnel->process->output());
    logging::logWarning("The tunnel to " + name +
                        " did not start: " + (said.empty() ? "(no output)" : said));
    if (ended) {
      failStart(projectId, zone, instanceName, tunnelFailureKind(said),
                said.empty() ? "gcloud ended (" + tunnel->process->exitDescription() +
                                   ") without opening the tunnel"
                             : said);
    }
    fail(said.empty() ? "relay_unreachable" : tunnelFailureKind(said),
         "The tunnel did not open within " + std::to_string(kStartLimit.count()) + " seconds" +
             (said.empty() ? std::string() : ": " + said));
  }

  // The CLI's own listener: another program may hold the port on the other loopback address. The
  // CLI opens a relay connection for every connection it accepts, so the one that shows it
  // accepts is also the first round trip timed.
  std::optional<FirstByteTiming> timing;
  const auto ownAddressAccepting = [&]() -> std::optional<std::string> {
    const auto own = loopbackListenerOfGroup(tunnel->process->pid(), *port);
    if (!own || !(timing = timeFirstByte(*own, *port, kFirstByteLimitMs))) return std::nullopt;
    return own;
  };
  std::optional<std::string> address;
  while (!(address = ownAddressAccepting()) && tunnel->process->running() &&
         Clock::now() < deadline) {
    std::this_thread::sleep_for(kAcceptRetry);
  }
  if (!address) {
    const bool ended = !tunnel->process->running();
    tunnel->process->stop(kStopGrace);
    const std::string said = tunnelFailureText(tunnel->process->output());
    if (ended && !said.empty()) fail(tunnelFailureKind(said), said);
    fail("local_port_unavailable", "The tunnel reported local port " + std::to_string(*port) +
                                       " but it does not accept connections" +
                                       (said.empty() ? std::string() : ": " + said));
  }
  tunnel->owner = TunnelOwner{
      projectId, zone, instanceName, remotePort, *port, *address, nextGeneration.fetch_add(1)};
  tunnel->firstTiming = std::move(timing);
  logging::logInfo("The tunnel to " + name + " listens on " + *address + " port " +
                   std::to_string(*port));
  return tunnel;
}

void TunnelRegistry::stop(const Key& key) {
  const auto keyLock = keyMutex(key);
  std::lock_guard guard(*keyLock);
  const auto tunnel = find(key);
  if (!tunnel) {
    logging::logInfo("No tunnel to " + keyText(key) + " to stop");
    return;
  }
  tunnel->process->stop(kStopGrace);
  remove(key, tunnel);
  logging::logInfo("Stopped the tunnel to " + keyText(key));
}

bool TunnelRegistry::healthy(const Key& key) {
  const auto tunnel = find(key);
  return tunnel && !deathReason(*tunnel);
}

// A connection to the local port ends at the CLI on this machine; only an answer of the server
// behind the tunnel has crossed it. So the time to the server's first byte (an SSH server's
// banner) is measured; a server that waits for its client first cannot be timed this way.
uint64_t TunnelRegistry::latencyMs(const Key& key) {
  const std::string name = keyText(key);
  const auto tunnel = find(key);
  if (!tunnel) throw core::NativeErrorException("No tunnel to " + name + " is open");
  if (!tunnel->process->running())
    throw core::NativeErrorException("The tunnel to " + name + " has ended");
  if (tunnel->silent) {
    throw core::NativeErrorException("The server behind the tunnel to " + name +
                                     " does not speak first, so no round trip can be timed");
  }
  std::optional<FirstByteTiming> started;
  {
    std::lock_guard lock(tunnel->firstTimingMutex);
    started = std::exchange(tunnel->firstTiming, std::nullopt);
  }
  const auto duration = started ? started->get()
                                : firstByteDuration(tunnel->owner.loopbackAddress,
                                                    tunnel->owner.localPort, kFirstByteLimitMs);
  if (!duration) {
    if (tunnel->spoke) {
      throw core::NativeErrorException("The server behind the tunnel to " + name +
                                       " did not answer within " +
                                       std::to_string(kFirstByteLimitMs / 1000) + " s");
    }
    if (acceptsConnection(tunnel->owner.loopbackAddress, tunnel->owner.localPort)) {
      tunnel->silent = true;
      throw core::NativeErrorException(
          "The server behind the tunnel to " + name + " sent nothing within " +
          std::to_string(kFirstByteLimitMs / 1000) + " s, so no round trip can be timed");
    }
    throw core::NativeErrorException("The tunnel to " + name +
                                     " does not accept connections on local port " +
                                     std::to_string(tunnel->owner.localPort));
  }
  tunnel->spoke = true;
  return static_cast<uint64_t>((duration->count() + 500) / 1000);
}

std::vector<std::string> TunnelRegistry::removeDead() {
  std::vector<std::pair<Key, std::shared_ptr<Tunnel>>> all;
  {
    std::lock_guard lock(mutex_);
    all.assign(tunnels_.begin(), tunnels_.end());
  }
  std::vector<std::string> removed;
  for (const auto& [key, tunnel] : all) {
    if (!deathReason(*tunnel)) continue;
    const auto keyLock = keyMutex(key);
    std::lock_guard guard(*keyLock);
    // A start may have replaced it meanwhile, or it may have come back.
    if (find(key) != tunnel) continue;
    const auto reason = deathReason(*tunnel);
    if (!reason) continue;
    tunnel->process->stop(kStopGrace);
    remove(key, tunnel);
    const auto& owner = tunnel->owner;
    removed.push_back(portText(key) + " (project " + owner.projectId + ", zone " + owner.zone +
                      ", local port " + std::to_string(owner.localPort) + "): " + *reason);
    logging::logInfo("Removed the dead tunnel " + removed.back());
  }
  return removed;
}

std::optional<TunnelOwner> TunnelRegistry::ownerOfLocalPort(uint16_t localPort) {
  std::lock_guard lock(mutex_);
  for (const auto& [key, tunnel] : tunnels_) {
    if (tunnel->owner.localPort == localPort) return tunnel->owner;
  }
  return std::nullopt;
}

void TunnelRegistry::stopAll() {
  std::map<Key, std::shared_ptr<Tunnel>> all;
  {
    std::lock_guard lock(mutex_);
    all.swap(tunnels_);
  }
  for (const auto& [key, tunnel] : all) tunnel->process->requestStop();
  const auto deadline = Clock::now() + kExitGrace;
  for (const auto& [key, tunnel] : all) tunnel->process->finishStop(deadline);
}

}  // namespace torvane::native::tunnels
