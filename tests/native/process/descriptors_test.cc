// The descriptors the native core opens are closed on exec: a program the application starts
// (a terminal's shell, say) inherits none of them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/open_descriptors.h"
#include "tests/native/process/scripted_programs.h"

namespace torvane::native {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedPrograms;

// An endpoint on 127.0.0.1 that takes connections and never answers.
class SilentServer {
 public:
  SilentServer() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 8);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(); }
  uint16_t port() const { return port_; }
  // Refuses what is waiting, so that a request to it fails.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  uint16_t port_ = 0;
};

TEST(Descriptors, AnApiRequestsSocketIsClosedOnExec) {
  ScriptedPrograms programs;
  programs.install("gcloud", "echo ya29.token\n");
  SilentServer server;
  programs.env().setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE",
                             "http://127.0.0.1:" + std::to_string(server.port()) + "/compute/v1/");

  auto request = std::async(std::launch::async, [] {
    try {
      ops::getInstanceClientLib("my-project", "europe-west1-b", "vm-1");
    } catch (const NativeErrorException&) {
      // The server gives no answer.
    }
  });
  const bool connected =
      fixtures::waitUntil([&] { return !fixtures::socketsConnectedTo(server.port()).empty(); });
  std::vector<bool> closedOnExec;
  for (const int fd : fixtures::socketsConnectedTo(server.port())) {
    closedOnExec.push_back(fixtures::closedOnExec(fd));
  }
  server.close();
  request.get();

  ASSERT_TRUE(connected);
  EXPECT_EQ(closedOnExec, std::vector<bool>(closedOnExec.size(), true));
}

}  // namespace
}  // namespace torvane::native
