#include "native/src/tunnels/listening_socket.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace torvane::native {
namespace {

constexpr char kListenState[] = "0A";

// The table's form of an address: its bytes as the kernel holds them, in hex, one 32-bit word
// at a time in host order.
std::string tableForm(const unsigned char* bytes, size_t size) {
  std::string text;
  for (size_t word = 0; word < size; word += 4) {
    uint32_t value;
    std::memcpy(&value, bytes + word, 4);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", value);
    text += hex;
  }
  return text;
}

}  // namespace

bool listensOn(const std::string& address, uint16_t port) {
  unsigned char bytes[16] = {};
  size_t size = 4;
  const char* table = "/proc/net/tcp";
  if (::inet_pton(AF_INET6, address.c_str(), bytes) == 1) {
    size = 16;
    table = "/proc/net/tcp6";
  } else if (::inet_pton(AF_INET, address.c_str(), bytes) != 1) {
    return false;
  }
  const unsigned char none[16] = {};
  char portHex[6];
  std::snprintf(portHex, sizeof portHex, ":%04X", port);
  const std::string own = tableForm(bytes, size) + portHex;
  const std::string any = tableForm(none, size) + portHex;

  std::ifstream sockets(table);
  std::string line;
  std::getline(sockets, line);  // the heading
  while (std::getline(sockets, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (state == kListenState && (local == own || local == any)) return true;
  }
  return false;
}

}  // namespace torvane::native
