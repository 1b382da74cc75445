// The one store of pinned host keys: first use pins, another key is refused, forgetting removes
// exactly the VM's pins, and the pins SFTP kept in a file of its own are all kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "native/src/core/native_errors.h"
#include "native/src/host_keys/host_key_pins.h"
#include "native/src/host_keys/key_digests.h"
#include "native/src/host_keys/known_hosts_lines.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/test_env.h"
#include "torvane/schema/host_key_change.h"

namespace torvane::native::host_keys {
namespace {

namespace fs = std::filesystem;
using fixtures::readFile;
using fixtures::writeFile;

// Two different ED25519 keys: one gets pinned, the other plays the key a changed VM offers.
const ssh_keys::PublicKey kFirst{
    "ssh-ed25519", "AAAAC3NzaC1lZDI1NTE5AAAAIIPd8lonG772FzWJzuVeNoQ3rTk/3Pipu9A60NqpHFXQ"};
const ssh_keys::PublicKey kSecond{
    "ssh-ed25519", "AAAAC3NzaC1lZDI1NTE5AAAAIBXj0l4lR2Q3+Zs2CwF9uQYl5mVfXJvW0m4u0iFjq1Xk"};
// The two aliases differ only in the project, so a match by VM name alone would mix them up.
const std::string kVm = "project-one/europe-west1-b/vm-one";
const std::string kOtherVm = "project-two/europe-west1-b/vm-one";

// Pin lines in the store end in a newline, so the expected file text is built from these lines.
std::string line(const std::string& alias, const ssh_keys::PublicKey& key) {
  return pinLine(alias, key) + "\n";
}

class HostKeyStoreTest : public ::testing::Test {
 protected:
  // Creates the store's folder, so that both the code under test and `writeFile` can make files in
  // it.
  void SetUp() override { fs::create_directories(pinnedHostKeysFile().parent_path()); }

  fixtures::IsolatedEnvironment env_;
};

TEST_F(HostKeyStoreTest, TheStoreIsTheTerminalsKnownHostsFile) {
  EXPECT_EQ(pinnedHostKeysFile(), env_.dataHome() / "com.torvane" / "ssh_known_hosts");
  EXPECT_EQ(formerSftpPinsFile(), env_.dataHome() / "com.torvane" / "sftp_known_hosts");
}

TEST_F(HostKeyStoreTest, AnotherKeyIsRefusedNamingBothFingerprints) {
  // The first use pins `kFirst`. Verifying the same key again is accepted.
  verifyHostKey(kVm, kFirst);
  EXPECT_NO_THROW(verifyHostKey(kVm, kFirst));

  // The exception is caught so its text can be inspected. `FAIL` is reached only if no exception
  // was thrown.
  try {
    verifyHostKey(kVm, kSecond);
    FAIL() << "the other key was accepted";
  } catch (const core::NativeErrorException& e) {
    const std::string text = e.what();
    EXPECT_TRUE(schema::reportsHostKeyChange(text)) << text;
    EXPECT_NE(text.find(kVm + " offered the ED25519 key " + sha256Fingerprint(kSecond) +
                        ", not the pinned ED25519 key " + sha256Fingerprint(kFirst)),
              std::string::npos)
        << text;
  }
  // The refused key was not added: the store still holds only the first pin.
  EXPECT_EQ(readFile(pinnedHostKeysFile()), line(kVm, kFirst));
}

// `ssh-keygen -H` replaces the host name in the file with its hash. Lookup must still find `kVm`'s
// pin, and only for `kVm`.
TEST_F(HostKeyStoreTest, APinTheTerminalWroteHashedIsTheVmsPin) {
  writeFile(pinnedHostKeysFile(), line(kVm, kFirst));
  ASSERT_TRUE(fixtures::runProgram({"ssh-keygen", "-q", "-H", "-f", pinnedHostKeysFile().string()})
                  .status.exitedWith(0));

  EXPECT_EQ(pinnedHostKeys(kVm), std::vector<ssh_keys::PublicKey>{kFirst});
  EXPECT_THROW(verifyHostKey(kVm, kSecond), core::NativeErrorException);
  EXPECT_TRUE(pinnedHostKeys(kOtherVm).empty());
}

TEST_F(HostKeyStoreTest, ForgettingRemovesOnlyThatVmsPins) {
  // These lines must all survive: a comment, another VM's pin, and a revoked line for `kVm`.
  const std::string kept = "# kept\n" + line(kOtherVm, kFirst) + "@revoked " + line(kVm, kSecond);
  writeFile(pinnedHostKeysFile(), line(kVm, kFirst) + kept + line("other," + kVm, kFirst));

  // Two pins are forgotten: `kVm`'s own line, and the line that names both "other" and `kVm`. The
  // revoked line is not counted.
  EXPECT_EQ(forgetHostKeys(kVm), 2u);

  // The line with two names loses only `kVm` and is kept for "other".
  EXPECT_EQ(readFile(pinnedHostKeysFile()), kept + line("other", kFirst));
  // With no pin left, `kSecond` is pinned on first use, and it becomes the VM's only pin.
  EXPECT_NO_THROW(verifyHostKey(kVm, kSecond));
  EXPECT_EQ(pinnedHostKeys(kVm), std::vector<ssh_keys::PublicKey>{kSecond});
  // An alias with no pins removes nothing and reports 0.
  EXPECT_EQ(forgetHostKeys("project-three/zone/vm"), 0u);
}

struct FormerPinsCase {
  const char* what;
  std::string store;   // empty: no store yet
  std::string former;  // SFTP's own file
  std::string merged;
};

// Gives each case's description in test output in place of its raw bytes.
void PrintTo(const FormerPinsCase& c, std::ostream* out) {
  *out << c.what;
}

class FormerSftpPinsTest : public HostKeyStoreTest,
                           public ::testing::WithParamInterface<FormerPinsCase> {};

TEST_P(FormerSftpPinsTest, AreAllKeptInTheStoreAndTheFileIsSetAside) {
  const FormerPinsCase& c = GetParam();
  // An empty `store` means no store file is written, as if the store did not exist yet.
  if (!c.store.empty()) writeFile(pinnedHostKeysFile(), c.store);
  writeFile(formerSftpPinsFile(), c.former);

  // Reading the pins is what merges the former file into the store. The returned pins are not
  // needed here.
  pinnedHostKeys(kVm);

  // The store is checked, then the former file's absence, then its content kept under the ".old"
  // name.
  EXPECT_EQ(readFile(pinnedHostKeysFile()), c.merged) << c.what;
  EXPECT_FALSE(fs::exists(formerSftpPinsFile())) << c.what;
  EXPECT_EQ(readFile(formerSftpPinsFile().string() + ".old"), c.former) << c.what;
}

// Duplicate pins end up once in the store. Different keys pinned for one VM are both kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormerSftpPinsTest,
    ::testing::Values(FormerPinsCase{"no store yet", "",
                                     line(kVm, kFirst) + line(kOtherVm, kSecond),
                                     line(kVm, kFirst) + line(kOtherVm, kSecond)},
                      FormerPinsCase{"the same pin in both", line(kVm, kFirst), line(kVm, kFirst),
                                     line(kVm, kFirst)},
                      FormerPinsCase{"other VMs", line(kVm, kFirst), line(kOtherVm, kSecond),
                                     line(kVm, kFirst) + line(kOtherVm, kSecond)},
                      FormerPinsCase{"one VM pinned differently keeps both keys", line(kVm, kFirst),
                                     line(kVm, kSecond), line(kVm, kFirst) + line(kVm, kSecond)}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(HostKeyStoreTest, AStoreThatCannotBeReadChangesNothing) {
  // A directory in its place: it opens, but reading it fails.
  fs::create_directories(pinnedHostKeysFile());
  writeFile(formerSftpPinsFile(), line(kVm, kFirst));

  // Both the verify and the forget fail because the store cannot be read.
  EXPECT_THROW(verifyHostKey(kVm, kSecond), core::NativeErrorException);
  EXPECT_THROW(forgetHostKeys(kVm), core::NativeErrorException);

  // The former file is left as it was, with no ".old" copy taken from it, and nothing is written
  // into the directory.
  EXPECT_EQ(readFile(formerSftpPinsFile()), line(kVm, kFirst));
  EXPECT_TRUE(fs::is_empty(pinnedHostKeysFile()));
}

}  // namespace
}  // namespace torvane::native::host_keys
