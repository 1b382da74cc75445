// Bounds every wait on an SFTP connection. libssh waits on its socket without end (its SFTP layer
// takes a channel read that timed out for "no data yet" and reads again), so a peer that goes
// silent, as a stalled tunnel does, would hold the waiting thread forever, and a cancelled
// transfer with it. While a call waits on a connection, the watchdog looks at the bytes the
// connection has received; when none came within the no-progress limit, or within a short grace
// once the transfer the call belongs to was cancelled, it shuts the socket down, which ends
// libssh's wait with an error.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace torvane::native::sftp {

// How long a waiting call may see nothing arrive before its connection counts as stalled.
std::chrono::milliseconds sftpNoProgressLimit();
// Tests set it small to see a stall without waiting long.
void setSftpNoProgressLimit(std::chrono::milliseconds limit);

// The socket of one connection, watched while calls wait on it. Owns a descriptor of the socket
// (closed on destruction), so that the watchdog never acts on a number that was reused after
// libssh closed its own descriptor.
class WatchedSocket {
 public:
  explicit WatchedSocket(int fd);
  ~WatchedSocket();
  WatchedSocket(const WatchedSocket&) = delete;
  WatchedSocket& operator=(const WatchedSocket&) = delete;

  // A call that waits on the peer for the lifetime of the guard. Guards may nest.
  class Waiting {
   public:
    explicit Waiting(WatchedSocket& socket);
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

   private:
    WatchedSocket& socket_;
  };

  // The flag of the transfer the calls belong to; null: none. The flag must outlive its use here.
  void setCancellation(const std::atomic<bool>* cancelled);
  // Why the watchdog broke the connection; empty while it did not.
  std::string breakReason() const;
  int fd() const { return fd_; }

 private:
  friend class ConnectionWatchdog;

  int fd_;
  // The rest is guarded by the watchdog's mutex.
  int waiting_ = 0;
  uint64_t receivedAtLastCheck_ = 0;
  std::chrono::steady_clock::time_point lastProgress_;
  const std::atomic<bool>* cancelled_ = nullptr;
  std::string breakReason_;
};

}  // namespace torvane::native::sftp
