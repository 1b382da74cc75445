/*
 * Small socket probes for the tunnel tests. They connect to a loopback port, read until a
 * condition holds, and return either the first line the server sends or what it echoes back. Both
 * return nullopt when the connection is refused or nothing usable arrives, and both close the
 * socket before returning.
 */
#include "tests/native/tunnels/banner.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

namespace torvane::native::testing {

namespace {

// A socket connected to 127.0.0.1:port, -1 when refused.
int connectedTo(uint16_t port) {
  // SOCK_CLOEXEC keeps the descriptor out of any child processes the tests start.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until `enough` holds for what came, the peer ends, or it stays silent for 30 s.
std::string readUntil(int fd, const std::function<bool(const std::string&)>& enough) {
  std::string text;
  pollfd readable{fd, POLLIN, 0};
  // Each poll waits up to 30 s. A timeout, a poll error, the end of the stream or a read error
  // ends the loop, and whatever arrived by then is returned.
  while (!enough(text) && ::poll(&readable, 1, 30'000) == 1) {
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

}  // namespace

std::optional<std::string> firstLineFrom(uint16_t port) {
  const int fd = connectedTo(port);
  if (fd < 0) return std::nullopt;
  const std::string text =
      readUntil(fd, [](const std::string& got) { return got.find('\n') != std::string::npos; });
  ::close(fd);
  // A server that closes or goes silent before sending a newline gives nullopt, even if it sent
  // some bytes.
  if (text.find('\n') == std::string::npos) return std::nullopt;
  return text.substr(0, text.find('\n'));
}

std::optional<std::string> echoedBy(uint16_t port, const std::string& text) {
  const int fd = connectedTo(port);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> echoed;
  // A short write gives nullopt. The reply can be longer than text when more bytes arrive in one
  // read.
  if (::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
    std::string got =
        readUntil(fd, [&](const std::string& sofar) { return sofar.size() >= text.size(); });
    if (!got.empty()) echoed = std::move(got);
  }
  ::close(fd);
  return echoed;
}

}  // namespace torvane::native::testing
