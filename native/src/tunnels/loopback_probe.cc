/*
 * Probes a local port over TCP with non-blocking sockets bounded by millisecond limits.
 * connectedSocket builds the address and connects; firstByteOf then waits on that connection for
 * the server's first byte and always closes it. firstByteDuration does both on the calling thread,
 * timeFirstByte hands the wait to a detached thread through a shared future, and acceptsConnection
 * only connects and closes.
 */
#include "native/src/tunnels/loopback_probe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace torvane::native::tunnels {
namespace {

// A tunnel that takes longer than this to accept is as good as dead for a client.
constexpr int kConnectLimitMs = 5000;

bool socketAddress(const std::string& address, uint16_t port, sockaddr_storage& storage,
                   socklen_t& length) {
  std::memset(&storage, 0, sizeof storage);
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
    return true;
  }
  return false;
}

// Connects without blocking past the limit; the connected socket, or -1 when it was not accepted.
int connectedSocket(const std::string& address, uint16_t port, int limitMs) {
  sockaddr_storage storage;
  socklen_t length = 0;
  // Port 0, and text that is neither a numeric IPv4 nor a numeric IPv6 address, fail before any
  // socket is made.
  if (port == 0 || !socketAddress(address, port, storage, length)) return -1;
  const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), length) == 0) return fd;
  // A non-blocking connect usually returns EINPROGRESS; POLLOUT then reports completion whether
  // the connection succeeded or was refused, so SO_ERROR decides.
  if (errno == EINPROGRESS) {
    pollfd pending{fd, POLLOUT, 0};
    int ready;
    do {
      ready = ::poll(&pending, 1, limitMs);
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    socklen_t errorLength = sizeof error;
    if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLength) == 0 &&
        error == 0) {
      return fd;
    }
  }
  ::close(fd);
  return -1;
}

// Waits on a connection made at `begin` for the server's first byte, then closes it.
std::optional<std::chrono::microseconds> firstByteOf(int fd,
                                                     std::chrono::steady_clock::time_point begin,
                                                     int limitMs) {
  std::optional<std::chrono::microseconds> duration;
  for (;;) {
    // Time spent connecting counts against the limit: with 3000 ms and 200 ms already spent, the
    // poll waits at most 2800 ms.
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - begin);
    if (spent.count() >= limitMs) break;
    pollfd readable{fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, limitMs - static_cast<int>(spent.count()));
    if (ready < 0 && errno == EINTR) continue;
    char byte;
    // MSG_PEEK reads one byte without taking it; recv returning 0 means the server closed first,
    // which leaves no duration.
    if (ready == 1 && ::recv(fd, &byte, 1, MSG_PEEK) == 1) {
      duration = std::chrono::duration_cast<std::chrono::microseconds>(
          std::chrono::steady_clock::now() - begin);
    }
    break;
  }
  ::close(fd);
  return duration;
}

}  // namespace

std::optional<std::chrono::microseconds> firstByteDuration(const std::string& address,
                                                           uint16_t port, int limitMs) {
  const auto begin = std::chrono::steady_clock::now();
  const int fd = connectedSocket(address, port, limitMs);
  if (fd < 0) return std::nullopt;
  return firstByteOf(fd, begin, limitMs);
}

std::optional<FirstByteTiming> timeFirstByte(const std::string& address, uint16_t port,
                                             int limitMs) {
  const auto begin = std::chrono::steady_clock::now();
  // Connecting is capped at kConnectLimitMs, while the first-byte wait still runs to limitMs
  // counted from begin.
  const int fd = connectedSocket(address, port, std::min(limitMs, kConnectLimitMs));
  if (fd < 0) return std::nullopt;
  std::promise<std::optional<std::chrono::microseconds>> answer;
  FirstByteTiming timing = answer.get_future().share();
  // The detached thread owns the socket and the promise; firstByteOf closes the socket, and the
  // shared future lets several callers read one answer.
  std::thread([answer = std::move(answer), fd, begin, limitMs]() mutable {
    answer.set_value(firstByteOf(fd, begin, limitMs));
  }).detach();
  return timing;
}

bool acceptsConnection(const std::string& address, uint16_t port) {
  const int fd = connectedSocket(address, port, kConnectLimitMs);
  // The connection is closed without reading or sending anything.
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace torvane::native::tunnels
