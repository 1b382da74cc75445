// Host keys are pinned per VM: a VM that shows another key than the first time is refused, the
// key it offers can be read, and its pins forgotten.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/host_keys/host_key_pins.h"
#include "native/src/host_keys/key_digests.h"
#include "tests/native/sftp/sftp_test_environment.h"
#include "torvane/schema/host_key_change.h"

namespace torvane::native::sftp {
namespace {

// Builds the fingerprint the ops calls report for a server: the server's public key line is
// parsed, then paired with its kind name and its SHA-256 fingerprint.
HostKeyFingerprint fingerprintOf(const fixtures::SshdServer& server) {
  const auto key = ssh_keys::parsePublicKeyLine(server.hostPublicKey());
  return HostKeyFingerprint{host_keys::keyKindName(key->type), host_keys::sha256Fingerprint(*key)};
}

class SftpHostKeyTest : public ::testing::Test {
 protected:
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
  // Each test starts relayed to the first server; relayTo switches the tunnel opened next to the
  // other one.
  testing::SftpTestEnvironment sftp{*sshd};
};

fixtures::SshdServer* SftpHostKeyTest::sshd = nullptr;
fixtures::SshdServer* SftpHostKeyTest::other = nullptr;

TEST_F(SftpHostKeyTest, TheFirstConnectionPinsTheVmsKey) {
  const uint16_t port = sftp.openTunnel("vm-pinned");
  ops::sftpListDir("localhost", port, sftp.user(), "/");

  const auto pinned = host_keys::pinnedHostKeys(
      host_keys::hostKeyAlias(testing::kProject, testing::kZone, "vm-pinned"));
  ASSERT_EQ(pinned.size(), 1u);
  // A pin keeps only the type and blob, so joined with one space they must equal the server's
  // public key line.
  EXPECT_EQ(pinned[0].type + " " + pinned[0].blob, sshd->hostPublicKey());
  // The file holds one line per pin: the alias project/zone/vm, a space, then the key.
  EXPECT_EQ(testing::readFile(host_keys::pinnedHostKeysFile()),
            "project-one/europe-west1-b/vm-pinned " + sshd->hostPublicKey() + "\n");
}

TEST_F(SftpHostKeyTest, AChangedHostKeyIsRefused) {
  ops::sftpListDir("localhost", sftp.openTunnel("vm-changing"), sftp.user(), "/");
  // Drops the open session to port 22 so that the next listing meets the other server's key
  // instead of reusing the first handshake.
  ops::stopConnection(testing::kProject, testing::kZone, "vm-changing", 22);
  sftp.relayTo(*other);
  const uint16_t port = sftp.openTunnel("vm-changing");

  try {
    ops::sftpListDir("localhost", port, sftp.user(), "/");
    FAIL() << "the changed host key was accepted";
  } catch (const core::NativeErrorException& e) {
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // the prefix.
    EXPECT_EQ(std::string(e.what()).rfind(
                  "Host key changed: project-one/europe-west1-b/vm-changing offered", 0),
              0u)
        << e.what();
  }
}

TEST_F(SftpHostKeyTest, EachVmHasItsOwnPin) {
  ops::sftpListDir("localhost", sftp.openTunnel("vm-first"), sftp.user(), "/");
  sftp.relayTo(*other);

  // vm-second has no pin yet, so the other server's key is accepted and pinned to it alone, even
  // though vm-first holds a different key.
  EXPECT_NO_THROW(ops::sftpListDir("localhost", sftp.openTunnel("vm-second"), sftp.user(), "/"));
}

TEST_F(SftpHostKeyTest, TheOfferedKeyIsReadWithoutPinningIt) {
  const uint16_t port = sftp.openTunnel("vm-new");

  EXPECT_EQ(ops::getOfferedHostKey(testing::kProject, testing::kZone, "vm-new", port),
            fingerprintOf(*sshd));
  // Reading the offered key leaves the pins empty; only the listing after it pins the key.
  EXPECT_TRUE(ops::getPinnedHostKeys(testing::kProject, testing::kZone, "vm-new")->empty());

  ops::sftpListDir("localhost", port, sftp.user(), "/");
  EXPECT_EQ(*ops::getPinnedHostKeys(testing::kProject, testing::kZone, "vm-new"),
            std::vector{fingerprintOf(*sshd)});
}

TEST_F(SftpHostKeyTest, AfterForgettingAChangedKeyTheNextConnectionPinsTheNewOne) {
  ops::sftpListDir("localhost", sftp.openTunnel("vm-recreated"), sftp.user(), "/");
  ops::stopConnection(testing::kProject, testing::kZone, "vm-recreated", 22);
  sftp.relayTo(*other);
  const uint16_t port = sftp.openTunnel("vm-recreated");
  const std::string refused =
      testing::failureOf([&] { ops::sftpListDir("localhost", port, sftp.user(), "/"); });
  ASSERT_TRUE(schema::reportsHostKeyChange(refused)) << refused;
  EXPECT_EQ(ops::getOfferedHostKey(testing::kProject, testing::kZone, "vm-recreated", port),
            fingerprintOf(*other));

  // forgetHostKeys returns how many pins it removed: here the single one from the first server.
  EXPECT_EQ(ops::forgetHostKeys(testing::kProject, testing::kZone, "vm-recreated"), 1u);

  EXPECT_NO_THROW(ops::sftpListDir("localhost", port, sftp.user(), "/"));
  EXPECT_EQ(*ops::getPinnedHostKeys(testing::kProject, testing::kZone, "vm-recreated"),
            std::vector{fingerprintOf(*other)});
}

// The terminal's first contact: through the tunnel while the VM has no pin, and never again once it
// has one; it names the kinds of the pins, the only ones ssh may then negotiate.
TEST_F(SftpHostKeyTest, TheFirstContactPinsTheOfferedKeyAndNamesTheKindsOfThePins) {
  const uint16_t port = sftp.openTunnel("vm-first-contact");
  // pinHostKey pins the offered key on first contact and returns the key algorithms ssh may use
  // for the VM's pins.
  EXPECT_EQ(ops::pinHostKey(testing::kProject, testing::kZone, "vm-first-contact", port),
            "ssh-ed25519");
  EXPECT_EQ(*ops::getPinnedHostKeys(testing::kProject, testing::kZone, "vm-first-contact"),
            std::vector{fingerprintOf(*sshd)});
  ops::stopConnection(testing::kProject, testing::kZone, "vm-first-contact", 22);
  sftp.relayTo(*other);
  const uint16_t again = sftp.openTunnel("vm-first-contact");
  // The VM already has a pin, so the other server's key is not probed or added, and the reply
  // still names the first pin's kind.
  EXPECT_EQ(ops::pinHostKey(testing::kProject, testing::kZone, "vm-first-contact", again),
            "ssh-ed25519");
  EXPECT_EQ(*ops::getPinnedHostKeys(testing::kProject, testing::kZone, "vm-first-contact"),
            std::vector{fingerprintOf(*sshd)})
      << "the other server's key is not pinned beside the first";

  // Writes an RSA pin by hand: the substring ends before the second space, keeping type and blob
  // and dropping anything after them.
  const std::string rsa = testing::readFile(sshd->directory() / "ssh_host_rsa_key.pub");
  std::ofstream(host_keys::pinnedHostKeysFile(), std::ios::app)
      << host_keys::hostKeyAlias(testing::kProject, testing::kZone, "vm-rsa-pinned") << " "
      << rsa.substr(0, rsa.find(' ', rsa.find(' ') + 1)) << "\n";
  EXPECT_EQ(ops::pinHostKey(testing::kProject, testing::kZone, "vm-rsa-pinned",
                            sftp.openTunnel("vm-rsa-pinned")),
            "rsa-sha2-512,rsa-sha2-256");
}

TEST_F(SftpHostKeyTest, AnotherVmsTunnelIsNotProbed) {
  const uint16_t port = sftp.openTunnel("vm-mine");

  const std::string refused = testing::failureOf(
      [&] { ops::getOfferedHostKey(testing::kProject, testing::kZone, "vm-someone-else", port); });
  // The tunnel leads to vm-mine, so probing it under another VM's name is refused before any key
  // is read.
  EXPECT_NE(refused.find("not to port 22 of vm-someone-else"), std::string::npos) << refused;
}

TEST(HostKeyPinsTest, InstancesPinningAtTheSameTimeKeepEachOthersPins) {
  fixtures::IsolatedEnvironment env;
  const ssh_keys::PublicKey key{
      "ssh-ed25519", "AAAAC3NzaC1lZDI1NTE5AAAAIIPd8lonG772FzWJzuVeNoQ3rTk/3Pipu9A60NqpHFXQ"};
  const auto alias = [](int instance, int vm) {
    return "project/zone/vm-" + std::to_string(instance) + "-" + std::to_string(vm);
  };
  // 6 processes each pin 15 VMs, giving 90 aliases written into one shared file at the same time.
  constexpr int kInstances = 6;
  constexpr int kVmsEach = 15;
  std::vector<pid_t> instances;
  for (int instance = 0; instance < kInstances; ++instance) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child pins its own aliases and leaves with _exit, so it never returns into the test
    // runner; any exception becomes exit status 1.
    if (pid == 0) {
      try {
        for (int vm = 0; vm < kVmsEach; ++vm) host_keys::verifyHostKey(alias(instance, vm), key);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    instances.push_back(pid);
  }
  for (const pid_t pid : instances) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child that was killed, or whose verifyHostKey threw, fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  for (int instance = 0; instance < kInstances; ++instance) {
    for (int vm = 0; vm < kVmsEach; ++vm) {
      // Each of the 90 aliases must have exactly one pin, so no process's write erased another's.
      EXPECT_EQ(host_keys::pinnedHostKeys(alias(instance, vm)).size(), 1u) << alias(instance, vm);
    }
  }
  const auto file = host_keys::pinnedHostKeysFile();
  // Masking with perms::all keeps only the permission bits, which must be owner read and write,
  // that is 0600.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename();
    // Only the pins file and its lock may remain beside it, so no temporary file outlives the
    // writes.
    EXPECT_TRUE(name == "ssh_known_hosts" || name == "ssh_known_hosts.lock") << name;
  }
}

}  // namespace
}  // namespace torvane::native::sftp
