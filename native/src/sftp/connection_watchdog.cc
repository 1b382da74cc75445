/*
 * Runs one process-wide watcher thread over every WatchedSocket. Constructors and destructors
 * register and unregister sockets, and a Waiting guard marks one as waited on. The thread, started
 * by the first wait, checks each waited-on socket every 100 ms for newly received TCP bytes. A
 * socket without progress for the limit, or for the grace once its transfer is cancelled, is shut
 * down and keeps the reason. One mutex, public so that WatchedSocket can take it, guards the set,
 * the limit and each socket's watch state.
 */
#include "native/src/sftp/connection_watchdog.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "native/src/logging/native_log.h"

namespace torvane::native::sftp {

using Clock = std::chrono::steady_clock;

class ConnectionWatchdog {
 public:
  static ConnectionWatchdog& shared() {
    // Never destroyed: its thread may still look at it while the process exits.
    static auto* watchdog = new ConnectionWatchdog();
    return *watchdog;
  }

  std::mutex mutex;

  void add(WatchedSocket* socket) {
    std::lock_guard lock(mutex);
    sockets_.insert(socket);
  }
  void remove(WatchedSocket* socket) {
    std::lock_guard lock(mutex);
    sockets_.erase(socket);
  }
  // Under `mutex`.
  void beginWait(WatchedSocket& socket) {
    // Only the outermost of nested guards resets the baseline, so a nested call does not restart
    // the stall clock; a failed byte count starts from 0.
    if (socket.waiting_++ > 0) return;
    socket.receivedAtLastCheck_ = receivedBytes(socket.fd_).value_or(0);
    socket.lastProgress_ = Clock::now();
    // The thread starts with the first wait and is never stopped, so `running_` stays true from
    // then on.
    if (!running_) {
      running_ = true;
      std::thread([this] { run(); }).detach();
    }
    wake_.notify_one();
  }

  std::chrono::milliseconds limit() {
    std::lock_guard lock(mutex);
    return limit_;
  }
  void setLimit(std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex);
    limit_ = limit;
  }

 private:
  // Often enough that a cancel ends a wait on a silent connection soon after the grace below.
  static constexpr auto kTick = std::chrono::milliseconds(100);
  // A cancelled call that has received nothing for this long is cut off. One that still
  // receives is answering the requests in flight, and ends by itself with its session intact,
  // so that the session can still remove what the transfer left on the server.
  static constexpr auto kCancelGrace = std::chrono::seconds(1);

  ConnectionWatchdog() = default;

  static std::optional<uint64_t> receivedBytes(int fd) {
    tcp_info info{};
    socklen_t length = sizeof info;
    // The kernel may fill less of tcp_info than this build knows; without the received-bytes field
    // there is no count, and only the clock moves.
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) {
      return std::nullopt;
    }
    return info.tcpi_bytes_received;
  }

  void run() {
    std::unique_lock lock(mutex);
    while (true) {
      if (anyWaiting()) {
        wake_.wait_for(lock, kTick);
      } else {
        // With no socket waited on, the thread sleeps until beginWait notifies; otherwise it wakes
        // at least once every tick.
        wake_.wait(lock, [this] { return anyWaiting(); });
      }
      const auto now = Clock::now();
      for (WatchedSocket* socket : sockets_) {
        // A socket already cut is skipped, so it is cut and logged once.
        if (socket->waiting_ > 0 && socket->breakReason_.empty()) check(*socket, now);
      }
    }
  }

  bool anyWaiting() const {
    for (const WatchedSocket* socket : sockets_) {
      if (socket->waiting_ > 0) return true;
    }
    return false;
  }

  void check(WatchedSocket& socket, Clock::time_point now) {
    if (const auto received = receivedBytes(socket.fd_);
        received && *received != socket.receivedAtLastCheck_) {
      socket.receivedAtLastCheck_ = *received;
      socket.lastProgress_ = now;
    }
    // A cancelled transfer is judged by the grace alone, not by the limit.
    if (socket.cancelled_ && socket.cancelled_->load()) {
      if (now - socket.lastProgress_ >= kCancelGrace) cut(socket, "Transfer cancelled");
      return;
    }
    if (now - socket.lastProgress_ >= limit_) {
      // Example: a limit of 250 ms reads "for 0.25 s" in the text.
      const auto seconds = std::chrono::duration<double>(limit_).count();
      char text[160];
      std::snprintf(text, sizeof text,
                    "the connection stalled: nothing arrived from the server for %.4g s", seconds);
      cut(socket, text);
    }
  }

  static void cut(WatchedSocket& socket, const std::string& reason) {
    // shutdown rather than close ends libssh's wait with an error, while the descriptor stays open
    // and owned by the socket until its destructor.
    socket.breakReason_ = reason;
    logging::logWarning("Breaking an SFTP connection: " + reason);
    ::shutdown(socket.fd_, SHUT_RDWR);
  }

  std::set<WatchedSocket*> sockets_;
  std::condition_variable wake_;
  bool running_ = false;
  std::chrono::milliseconds limit_ = std::chrono::seconds(60);
};

std::chrono::milliseconds sftpNoProgressLimit() {
  return ConnectionWatchdog::shared().limit();
}

void setSftpNoProgressLimit(std::chrono::milliseconds limit) {
  ConnectionWatchdog::shared().setLimit(limit);
}

WatchedSocket::WatchedSocket(int fd) : fd_(fd) {
  ConnectionWatchdog::shared().add(this);
}

WatchedSocket::~WatchedSocket() {
  // Unregistering under the mutex before closing keeps the thread from querying a closed or reused
  // descriptor.
  ConnectionWatchdog::shared().remove(this);
  if (fd_ >= 0) ::close(fd_);
}

WatchedSocket::Waiting::Waiting(WatchedSocket& socket) : socket_(socket) {
  auto& watchdog = ConnectionWatchdog::shared();
  std::lock_guard lock(watchdog.mutex);
  watchdog.beginWait(socket_);
}

WatchedSocket::Waiting::~Waiting() {
  std::lock_guard lock(ConnectionWatchdog::shared().mutex);
  --socket_.waiting_;
}

void WatchedSocket::setCancellation(const std::atomic<bool>* cancelled) {
  std::lock_guard lock(ConnectionWatchdog::shared().mutex);
  cancelled_ = cancelled;
}

std::string WatchedSocket::breakReason() const {
  std::lock_guard lock(ConnectionWatchdog::shared().mutex);
  return breakReason_;
}

}  // namespace torvane::native::sftp
