#include "tests/native/tunnels/banner.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace torvane::native::testing {

std::optional<std::string> firstLineFrom(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::optional<std::string> line;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    std::string text;
    pollfd readable{fd, POLLIN, 0};
    while (text.find('\n') == std::string::npos && ::poll(&readable, 1, 30'000) == 1) {
      char buffer[256];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    if (text.find('\n') != std::string::npos) line = text.substr(0, text.find('\n'));
  }
  ::close(fd);
  return line;
}

}  // namespace torvane::native::testing
