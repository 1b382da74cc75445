// The SSH session in a terminal window: the cloud CLI's ssh command through IAP.
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/native/launches/fake_clients.h"

namespace torvane::native::launches {
namespace {

// The terminal gets "-e" followed by the CLI from the fake bin directory with the instance, zone
// and project, tunnelling through IAP.
TEST(SshLaunchTest, OpensTheCliSshCommandInATerminal) {
  testing::FakeClients clients;
  clients.install("xterm");

  ops::launchSsh("project-one", "europe-west1-b", "vm-ssh");

  ASSERT_TRUE(clients.waitForRun("xterm"));
  EXPECT_EQ(clients.argv("xterm"),
            (std::vector<std::string>{"-e", (clients.env().binDir() / "gcloud").string(), "compute",
                                      "ssh", "vm-ssh", "--zone=europe-west1-b",
                                      "--project=project-one", "--tunnel-through-iap"}));
}

// With both installed, gnome-terminal is the one run, and its command follows "--" rather than
// "-e".
TEST(SshLaunchTest, TheFirstTerminalFoundIsUsed) {
  testing::FakeClients clients;
  clients.install("xterm");
  clients.install("gnome-terminal");

  ops::launchSsh("project-one", "europe-west1-b", "vm-ssh");

  ASSERT_TRUE(clients.waitForRun("gnome-terminal"));
  EXPECT_EQ(clients.argv("gnome-terminal").front(), "--");
}

// With no terminal installed, the launch throws instead of silently starting nothing.
TEST(SshLaunchTest, WithoutATerminalItFails) {
  testing::FakeClients clients;

  EXPECT_THROW(ops::launchSsh("project-one", "europe-west1-b", "vm-ssh"),
               core::NativeErrorException);
}

TEST(SshLaunchTest, AnInvalidNameIsRefused) {
  testing::FakeClients clients;
  clients.install("xterm");

  // A name starting with "-" would be read by the CLI as an option, so it is refused even though a
  // terminal is present.
  EXPECT_THROW(ops::launchSsh("project-one", "europe-west1-b", "-oProxyCommand=x"),
               core::NativeErrorException);
}

}  // namespace
}  // namespace torvane::native::launches
