// Connection checks against a local port, on the loopback addresses only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace torvane::native {

// Whether `port` accepts a connection on `address` (a numeric loopback address).
bool acceptsConnection(const std::string& address, uint16_t port);

// How long it takes from connecting to `address`:`port` until the server sends its first byte
// (an SSH server's banner), on the monotonic clock; none when the connection is refused or the
// server says nothing within `limitMs`.
std::optional<std::chrono::microseconds> firstByteDuration(const std::string& address,
                                                           uint16_t port, int limitMs);

// The same timing, on a thread of its own, of a connection made at once: the connection that
// shows a port accepts is then timed as well, and no other is needed for it. The thread holds
// what it needs, so the timer may be let go of before it is done.
class FirstByteTimer {
 public:
  // Connects to `address`:`port` and begins waiting; none when the connection is not accepted.
  static std::shared_ptr<FirstByteTimer> start(const std::string& address, uint16_t port,
                                               int limitMs);
  // Waits until the first byte came or `limitMs` passed: firstByteDuration's answer.
  std::optional<std::chrono::microseconds> duration();

 private:
  FirstByteTimer() = default;

  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::optional<std::chrono::microseconds> duration_;
};

}  // namespace torvane::native
