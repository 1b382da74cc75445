// The host key operations against real OpenSSH servers behind tunnels: the key a VM offers, its
// pins, and forgetting them after the VM changed.
#include <gtest/gtest.h>

#include <fstream>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/host_keys/key_digests.h"
#include "tests/native/sftp/sftp_test_environment.h"
#include "torvane/schema/host_key_change.h"

namespace torvane::native {
namespace {

using testing::kProject;
using testing::kZone;

// Parses the server's host public key line and builds the fingerprint that the operations report:
// the key kind's name and its SHA-256 digest. The parse result is dereferenced without a check.
HostKeyFingerprint fingerprintOf(const fixtures::SshdServer& server) {
  const auto key = parsePublicKeyLine(server.hostPublicKey());
  return HostKeyFingerprint{keyKindName(key->type), sha256Fingerprint(*key)};
}

class HostKeyOperationsTest : public ::testing::Test {
 protected:
  // Both servers are made once for the whole suite and shared by its tests. They are deleted in
  // `TearDownTestSuite`.
  static void SetUpTestSuite() {
    sshd = new fixtures::SshdServer();
    other = new fixtures::SshdServer();
    // The other server accepts the same user key: only its host key differs.
    std::ofstream(other->directory() / "authorized_keys", std::ios::app)
        << testing::readFile(sshd->userPublicKey());
  }
  static void TearDownTestSuite() {
    delete sshd;
    delete other;
    sshd = other = nullptr;
  }

  static fixtures::SshdServer* sshd;
  static fixtures::SshdServer* other;
  // Each test gets its own SFTP environment. It starts out relaying to `sshd`.
  testing::SftpTestEnvironment sftp{*sshd};
};

fixtures::SshdServer* HostKeyOperationsTest::sshd = nullptr;
fixtures::SshdServer* HostKeyOperationsTest::other = nullptr;

TEST_F(HostKeyOperationsTest, TheOfferedKeyIsReadWithoutPinningIt) {
  const uint16_t port = sftp.openTunnel("vm-new");

  // Reading the offered key must leave the pins empty, so reading it does not pin it.
  EXPECT_EQ(ops::getOfferedHostKey(kProject, kZone, "vm-new", port), fingerprintOf(*sshd));
  EXPECT_TRUE(ops::getPinnedHostKeys(kProject, kZone, "vm-new")->empty());

  // A real connection is what pins the key. The first connection to an unpinned VM pins the key it
  // is offered.
  ops::sftpListDir("localhost", port, sftp.user(), "/");
  EXPECT_EQ(*ops::getPinnedHostKeys(kProject, kZone, "vm-new"), std::vector{fingerprintOf(*sshd)});
}

TEST_F(HostKeyOperationsTest, AfterForgettingAChangedKeyTheNextConnectionPinsTheNewOne) {
  // Pins `sshd`'s key for vm-recreated, then closes the tunnel. After that the same VM name
  // reaches `other`, whose host key differs.
  ops::sftpListDir("localhost", sftp.openTunnel("vm-recreated"), sftp.user(), "/");
  ops::stopConnection("vm-recreated", 22);
  sftp.relayTo(*other);
  const uint16_t port = sftp.openTunnel("vm-recreated");
  const std::string refused =
      testing::failureOf([&] { ops::sftpListDir("localhost", port, sftp.user(), "/"); });
  // The connection must be refused with a host key change report. Otherwise the steps that follow
  // would test nothing.
  ASSERT_TRUE(schema::reportsHostKeyChange(refused)) << refused;
  EXPECT_EQ(ops::getOfferedHostKey(kProject, kZone, "vm-recreated", port), fingerprintOf(*other));

  // Exactly one pin was stored for this VM, and that one is removed.
  EXPECT_EQ(ops::forgetHostKeys(kProject, kZone, "vm-recreated"), 1u);

  EXPECT_NO_THROW(ops::sftpListDir("localhost", port, sftp.user(), "/"));
  EXPECT_EQ(*ops::getPinnedHostKeys(kProject, kZone, "vm-recreated"),
            std::vector{fingerprintOf(*other)});
}

// The tunnel was opened for vm-mine, so probing it under another VM's name must be refused, and
// the refusal must name that VM.
TEST_F(HostKeyOperationsTest, AnotherVmsTunnelIsNotProbed) {
  const uint16_t port = sftp.openTunnel("vm-mine");

  const std::string refused =
      testing::failureOf([&] { ops::getOfferedHostKey(kProject, kZone, "vm-someone-else", port); });
  EXPECT_NE(refused.find("not to port 22 of vm-someone-else"), std::string::npos) << refused;
}

}  // namespace
}  // namespace torvane::native
