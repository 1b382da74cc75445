/*
 * Hands out SFTP sessions as leases and keeps returned ones idle for reuse, keyed by tunnel
 * generation and login name. acquire checks the host, finds the tunnel by local port, authorises
 * the key once per tunnel and user (caching failures too), then takes the most recently returned
 * live idle session or opens a new one. A lease's destructor returns its session through giveBack
 * unless it is unwinding from an exception or the connection is gone. mutex_ guards idle_ and
 * authorizations_; key authorisation and session opening run outside it.
 */
#include "native/src/sftp/sftp_connection_pool.h"

#include <exception>

#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"
#include "native/src/ssh_keys/key_authorization.h"
#include "native/src/ssh_keys/login_name.h"

namespace torvane::native::sftp {
namespace {

// An idle session older than this may have been dropped by a proxy on the way: not reused.
constexpr auto kIdleLimit = std::chrono::seconds(60);
// More idle sessions than this per key are not kept: giveBack destroys the extra ones.
constexpr size_t kIdlePerKey = 8;

}  // namespace

SftpLease::SftpLease(SftpConnectionPool& pool, tunnels::TunnelOwner tunnel, std::string user,
                     std::unique_ptr<SftpSession> session, const std::atomic<bool>* cancelled)
    : pool_(&pool),
      tunnel_(std::move(tunnel)),
      user_(std::move(user)),
      session_(std::move(session)),
      exceptionsAtStart_(std::uncaught_exceptions()) {
  // While on loan, the transfer's cancel flag ends the session's waits.
  session_->setCancellation(cancelled);
}

SftpLease::~SftpLease() {
  // A moved-from lease holds no session.
  if (!session_) return;
  // Cleared before the session can be reused, so the next lease's waits are not ended by this
  // transfer's flag.
  session_->setCancellation(nullptr);
  // Any exception thrown since the lease began drops the session instead of pooling it, as does a
  // lost connection.
  if (std::uncaught_exceptions() > exceptionsAtStart_ || !session_->connected()) return;
  pool_->giveBack(tunnel_, user_, std::move(session_));
}

SftpConnectionPool& SftpConnectionPool::shared() {
  // Allocated and never deleted, so the pool stays valid for any lease ending late, whatever the
  // order of static destruction.
  static auto* pool = new SftpConnectionPool();
  return *pool;
}

SftpLease SftpConnectionPool::acquire(const std::string& host, uint16_t port,
                                      const std::string& user, const std::atomic<bool>* cancelled) {
  // Only these exact loopback spellings are accepted.
  if (host != "localhost" && host != "127.0.0.1" && host != "::1") {
    throw core::NativeErrorException(
        "SFTP goes only through this application's tunnels: the host must be "
        "localhost, not '" +
        host + "'");
  }
  ssh_keys::requireLoginName(user);
  const auto tunnel = tunnels::tunnelOwnerOfLocalPort(port);
  if (!tunnel) {
    throw core::NativeErrorException("No tunnel of this application listens on local port " +
                                     std::to_string(port));
  }
  return acquire(*tunnel, user, cancelled);
}

SftpLease SftpConnectionPool::acquire(const tunnels::TunnelOwner& tunnel, const std::string& user,
                                      const std::atomic<bool>* cancelled) {
  const auto [login, problem] = authorize(tunnel, user);
  // Keyed by the login authorisation gave, not the requested user, so idle sessions match the name
  // they logged in with.
  const Key key{tunnel.generation, login};
  {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    dropExpired(now);
    auto& sessions = idle_[key];
    // Taken from the back, the newest first; stale or disconnected ones are popped and destroyed
    // under the lock.
    while (!sessions.empty()) {
      Idle idle = std::move(sessions.back());
      sessions.pop_back();
      if (now - idle.since < kIdleLimit && idle.session->connected()) {
        return SftpLease(*this, tunnel, login, std::move(idle.session), cancelled);
      }
    }
  }
  // Opened outside the lock; `problem` carries why key authorisation failed, if it did.
  return SftpLease(*this, tunnel, login, SftpSession::open(tunnel, login, problem, cancelled),
                   cancelled);
}

SftpConnectionPool::Authorization SftpConnectionPool::authorize(const tunnels::TunnelOwner& tunnel,
                                                                const std::string& user) {
  const Key key{tunnel.generation, user};
  {
    std::lock_guard lock(mutex_);
    if (const auto it = authorizations_.find(key); it != authorizations_.end()) return it->second;
  }
  // Without a successful authorisation, the requested user is the login.
  Authorization authorization{user, ""};
  try {
    authorization.login =
        ssh_keys::ensureKeyAuthorized(tunnel.projectId, tunnel.zone, tunnel.instanceName, user);
  } catch (const core::NativeErrorException& e) {
    // The key may be authorised in another way (the project's keys, an earlier run): try it.
    authorization.problem = e.what();
    logging::logWarning("Could not authorise the SSH key on " + tunnel.instanceName + ": " +
                        authorization.problem);
  }
  std::lock_guard lock(mutex_);
  // The outcome is cached either way, so a failure is not retried for this tunnel and user; two
  // threads racing here both authorise, and the later write stays.
  authorizations_[key] = authorization;
  return authorization;
}

void SftpConnectionPool::dropExpired(std::chrono::steady_clock::time_point now) {
  for (auto it = idle_.begin(); it != idle_.end();) {
    // Expired sessions of every key are destroyed, and emptied keys are erased so ended tunnels'
    // generations do not pile up.
    std::erase_if(it->second, [&](const Idle& idle) { return now - idle.since >= kIdleLimit; });
    it = it->second.empty() ? idle_.erase(it) : std::next(it);
  }
}

void SftpConnectionPool::giveBack(const tunnels::TunnelOwner& tunnel, const std::string& user,
                                  std::unique_ptr<SftpSession> session) {
  std::lock_guard lock(mutex_);
  auto& sessions = idle_[Key{tunnel.generation, user}];
  // When the key already has kIdlePerKey sessions, the returned one is destroyed when this
  // function returns.
  if (sessions.size() < kIdlePerKey) {
    sessions.push_back(Idle{std::move(session), std::chrono::steady_clock::now()});
  }
}

}  // namespace torvane::native::sftp
