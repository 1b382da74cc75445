// SFTP sessions kept for reuse per (tunnel, user). A session serves one caller at a time; a
// caller that needs one while all are busy gets a new one, so concurrent operations and the
// streams of a parallel transfer each have their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "native/src/sftp/sftp_session.h"
#include "native/src/tunnels/tunnel_owner.h"

namespace torvane::native::sftp {

class SftpConnectionPool;

// A session on loan. It goes back to the pool when the lease ends, unless the lease ended by an
// exception or the session lost its connection: then it is closed. While on loan, a cancel of the
// lease's transfer (if any) ends the session's waits.
class SftpLease {
 public:
  SftpLease(SftpConnectionPool& pool, tunnels::TunnelOwner tunnel, std::string user,
            std::unique_ptr<SftpSession> session, const std::atomic<bool>* cancelled);
  ~SftpLease();
  SftpLease(SftpLease&&) = default;
  SftpLease(const SftpLease&) = delete;
  SftpLease& operator=(const SftpLease&) = delete;

  SftpSession& session() const { return *session_; }
  sftp_session sftp() const { return session_->sftp(); }
  const tunnels::TunnelOwner& tunnel() const { return tunnel_; }
  const std::string& user() const { return user_; }

 private:
  SftpConnectionPool* pool_;
  tunnels::TunnelOwner tunnel_;
  std::string user_;
  std::unique_ptr<SftpSession> session_;
  int exceptionsAtStart_;
};

class SftpConnectionPool {
 public:
  static SftpConnectionPool& shared();

  // A session through the tunnel on `port` for `user`, for the transfer whose cancel flag is
  // `cancelled` (null: none). It logs in under the name the key's authorisation gave (the lease's
  // user()), which OS Login may know the account by instead of `user`. Throws
  // NativeErrorException.
  SftpLease acquire(const std::string& host, uint16_t port, const std::string& user,
                    const std::atomic<bool>* cancelled = nullptr);
  // As above, for a tunnel already looked up.
  SftpLease acquire(const tunnels::TunnelOwner& tunnel, const std::string& user,
                    const std::atomic<bool>* cancelled = nullptr);

 private:
  friend class SftpLease;
  using Key = std::tuple<uint64_t, std::string>;  // tunnel generation, user name
  struct Idle {
    std::unique_ptr<SftpSession> session;
    std::chrono::steady_clock::time_point since;
  };

  SftpConnectionPool() = default;
  void giveBack(const tunnels::TunnelOwner& tunnel, const std::string& user,
                std::unique_ptr<SftpSession> session);
  // Closes the sessions idle for too long, those of ended tunnels among them. Under mutex_.
  void dropExpired(std::chrono::steady_clock::time_point now);
  struct Authorization {
    std::string login;    // the name to log in with
    std::string problem;  // why the user key could not be authorised, "" when it was
  };
  // Checked once per tunnel and user.
  Authorization authorize(const tunnels::TunnelOwner& tunnel, const std::string& user);

  std::mutex mutex_;
  std::map<Key, std::vector<Idle>> idle_;
  std::map<Key, Authorization> authorizations_;
};

}  // namespace torvane::native::sftp
