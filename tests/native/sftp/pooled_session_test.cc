// Pooled SFTP sessions: their sockets are not inherited by programs the application starts, and
// an operation that fails leaves no connection behind.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "native/generated/handlers.h"
#include "native/src/accounts/user_login_name.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/open_descriptors.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::native::sftp {
namespace {

TEST(PooledSftpSession, ItsSocketIsClosedOnExec) {
  const fixtures::SshdServer sshd;
  testing::SftpTestEnvironment sftp{sshd};
  const fixtures::TempDir remoteRoot{"torvane-remote"};
  const uint16_t port = sftp.openTunnel("vm-pooled");

  ops::sftpListDir("localhost", port, sftp.user(), remoteRoot.path().string());

  const auto sockets = fixtures::socketsConnectedTo(port);
  ASSERT_FALSE(sockets.empty());
  for (const int fd : sockets) EXPECT_TRUE(fixtures::closedOnExec(fd)) << fd;
}

TEST(PooledSftpSession, AHundredFailedOperationsLeaveNoConnectionOpen) {
  const fixtures::SshdServer sshd;
  testing::SftpTestEnvironment sftp{sshd};
  const fixtures::TempDir remoteRoot{"torvane-remote"};
  const fixtures::TempDir localRoot{"torvane-local"};
  testing::writeFile(remoteRoot / "file.txt", "x");
  testing::writeFile(localRoot / "file.txt", "x");
  const uint16_t port = sftp.openTunnel("vm-failing");
  const std::string remote = remoteRoot.path().string();
  const std::string user = sftp.user();
  const std::vector<std::function<void()>> failing{
      [&] { ops::sftpListDir("localhost", port, user, remote + "/missing"); },
      [&] { ops::sftpMkdir("localhost", port, user, remote + "/no/parent"); },
      [&] { ops::sftpDelete("localhost", port, user, remote + "/missing", false); },
      [&] {
        ops::sftpDownload("localhost", port, user, remote + "/missing",
                          (localRoot / "down").string());
      },
      [&] {
        ops::sftpUpload("localhost", port, user, (localRoot / "file.txt").string(),
                        remote + "/no/parent/file.txt");
      },
  };
  ops::sftpListDir("localhost", port, user, remote);
  // One pooled session: libssh's descriptor of its socket and the watchdog's.
  const size_t oneSession = fixtures::socketsConnectedTo(port).size();
  ASSERT_GE(oneSession, 1u);
  const size_t descriptorsBefore = fixtures::openDescriptorCount();

  for (int round = 0; round < 20; ++round) {
    for (const auto& call : failing) EXPECT_THROW(call(), core::NativeErrorException);
  }

  EXPECT_LE(fixtures::socketsConnectedTo(port).size(), oneSession);
  EXPECT_LE(fixtures::openDescriptorCount(), descriptorsBefore);
  ops::sftpListDir("localhost", port, user, remote);
  ops::sftpListDir("localhost", port, user, remote);
  EXPECT_EQ(fixtures::socketsConnectedTo(port).size(), oneSession) << "a good session is kept";
}

// The name asked for is the address's local part, which the profile does not know: the session
// logs in under the profile's own, and is reused for the name asked for.
TEST(PooledSftpSession, AnOsLoginVmIsEnteredUnderTheNameItsProfileGives) {
  const fixtures::SshdServer sshd;
  testing::SftpTestEnvironment sftp{sshd};
  sftp.useOsLogin("ada.pooled@example.com");
  const fixtures::TempDir remoteRoot{"torvane-remote"};
  testing::writeFile(remoteRoot / "file.txt", "x");
  const uint16_t port = sftp.openTunnel("vm-os-login-pooled");
  const std::string remote = remoteRoot.path().string();

  EXPECT_EQ(ops::sftpListDir("localhost", port, "ada", remote)->size(), 1u);
  const size_t oneSession = fixtures::socketsConnectedTo(port).size();
  EXPECT_EQ(ops::sftpListDir("localhost", port, "ada", remote)->size(), 1u);

  EXPECT_EQ(fixtures::socketsConnectedTo(port).size(), oneSession);
  EXPECT_EQ(accounts::userLoginName("ada.pooled@example.com"), sftp.user());
}

}  // namespace
}  // namespace torvane::native::sftp
