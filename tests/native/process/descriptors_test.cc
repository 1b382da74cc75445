// The descriptors the native core opens are closed on exec: a program the application starts
// (a terminal's shell, say) inherits none of them.
#include <gtest/gtest.h>

#include <future>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/open_descriptors.h"
#include "tests/native/process/loopback_listener.h"
#include "tests/native/process/scripted_programs.h"

namespace torvane::native::process {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackListener;
using testing::ScriptedPrograms;

TEST(Descriptors, AnApiRequestsSocketIsClosedOnExec) {
  ScriptedPrograms programs;
  programs.install("gcloud", "echo ya29.token\n");
  LoopbackListener server;
  programs.env().setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE",
                             "http://127.0.0.1:" + std::to_string(server.port()) + "/compute/v1/");

  auto request = std::async(std::launch::async, [] {
    try {
      ops::getInstanceClientLib("my-project", "europe-west1-b", "vm-1");
    } catch (const core::NativeErrorException&) {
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
}  // namespace torvane::native::process
