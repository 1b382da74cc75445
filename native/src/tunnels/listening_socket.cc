#include "native/src/tunnels/listening_socket.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace torvane::native::tunnels {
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

// The socket inodes open in the processes of the group. Processes come and go meanwhile: what
// cannot be read is passed over.
std::set<std::string> socketsOfGroup(pid_t processGroup) {
  namespace fs = std::filesystem;
  std::set<std::string> inodes;
  std::error_code ec;
  for (fs::directory_iterator process("/proc", ec), end; !ec && process != end;
       process.increment(ec)) {
    const std::string pid = process->path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(process->path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may hold spaces; the group is the third field after it.
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) continue;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string state, parent, group;
    fields >> state >> parent >> group;
    if (group != std::to_string(processGroup)) continue;
    std::error_code fdError;
    for (fs::directory_iterator fd(process->path() / "fd", fdError); !fdError && fd != end;
         fd.increment(fdError)) {
      std::error_code linkError;
      const std::string target = fs::read_symlink(fd->path(), linkError).string();
      if (!linkError && target.starts_with("socket:[")) {
        inodes.insert(target.substr(8, target.size() - 9));
      }
    }
  }
  return inodes;
}

// Whether `table` has a listening socket on `port` at one of `addresses` (in the table's form),
// among `inodes` when given.
bool listensIn(const char* table, const std::set<std::string>& addresses, uint16_t port,
               const std::set<std::string>* inodes) {
  char portHex[6];
  std::snprintf(portHex, sizeof portHex, ":%04X", port);
  std::ifstream sockets(table);
  std::string line;
  std::getline(sockets, line);  // the heading
  while (std::getline(sockets, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
        timeout >> inode;
    if (state != kListenState || !local.ends_with(portHex)) continue;
    if (inodes && !inodes->contains(inode)) continue;
    if (addresses.contains(local.substr(0, local.size() - 5))) return true;
  }
  return false;
}

std::string tableFormOf(int family, const char* address) {
  unsigned char bytes[16] = {};
  ::inet_pton(family, address, bytes);
  return tableForm(bytes, family == AF_INET ? 4 : 16);
}

}  // namespace

std::optional<std::string> loopbackListenerOfGroup(pid_t processGroup, uint16_t port) {
  const std::set<std::string> inodes = socketsOfGroup(processGroup);
  if (inodes.empty()) return std::nullopt;
  if (listensIn("/proc/net/tcp",
                {tableFormOf(AF_INET, "127.0.0.1"), tableFormOf(AF_INET, "0.0.0.0")}, port,
                &inodes)) {
    return "127.0.0.1";
  }
  if (listensIn("/proc/net/tcp6", {tableFormOf(AF_INET6, "::1"), tableFormOf(AF_INET6, "::")}, port,
                &inodes)) {
    return "::1";
  }
  return std::nullopt;
}

bool listensOn(const std::string& address, uint16_t port) {
  unsigned char bytes[16] = {};
  if (::inet_pton(AF_INET6, address.c_str(), bytes) == 1) {
    return listensIn("/proc/net/tcp6", {tableForm(bytes, 16), tableFormOf(AF_INET6, "::")}, port,
                     nullptr);
  }
  if (::inet_pton(AF_INET, address.c_str(), bytes) == 1) {
    return listensIn("/proc/net/tcp", {tableForm(bytes, 4), tableFormOf(AF_INET, "0.0.0.0")}, port,
                     nullptr);
  }
  return false;
}

}  // namespace torvane::native::tunnels
