// A pooled SFTP session's socket is not inherited by programs the application starts.
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "tests/fixtures/support/open_descriptors.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::native {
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

}  // namespace
}  // namespace torvane::native
