// Which lines of a known-hosts file pin a VM's key, written as OpenSSH writes them.
#include "native/src/host_keys/known_hosts_lines.h"

#include <gtest/gtest.h>

#include "native/src/host_keys/key_digests.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::native::host_keys {
namespace {

// One ED25519 key, which every line below pins.
const ssh_keys::PublicKey kKey{
    "ssh-ed25519", "AAAAC3NzaC1lZDI1NTE5AAAAIIPd8lonG772FzWJzuVeNoQ3rTk/3Pipu9A60NqpHFXQ"};
const std::string kVm = "project-one/europe-west1-b/vm-one";
// The leading space separates the host names from the key, so a line is written as names +
// `kKeyText`.
const std::string kKeyText = " ssh-ed25519 " + kKey.blob;

struct LineCase {
  const char* what;
  std::string line;
  bool pins;
  // The line once kVm is forgotten; none: the line goes.
  std::optional<std::string> left;
};

void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.what;
}

class KnownHostsLineTest : public ::testing::TestWithParam<LineCase> {};

// Checks both whether a line pins the VM and what is left of the line once the VM is forgotten.
TEST_P(KnownHostsLineTest, PinsAndForgetsOnlyTheVmItNames) {
  const LineCase& c = GetParam();
  EXPECT_EQ(pinsHost(c.line, kVm), c.pins) << c.what;
  EXPECT_EQ(withoutHost(c.line, kVm), c.left) << c.what;
}

// A name that only starts like `kVm` does not match. Wildcards match it, and a negated name
// excludes it. Revoked, commented and keyless lines never pin, and a line that does not pin is
// returned unchanged.
INSTANTIATE_TEST_SUITE_P(
    Lines, KnownHostsLineTest,
    ::testing::Values(
        LineCase{"the VM's own line", kVm + kKeyText, true, std::nullopt},
        LineCase{"a line with a comment after the key", kVm + kKeyText + " from sftp", true,
                 std::nullopt},
        LineCase{"another VM of the same name in another project",
                 "project-two/europe-west1-b/vm-one" + kKeyText, false,
                 "project-two/europe-west1-b/vm-one" + kKeyText},
        LineCase{"a VM whose name starts like this one's", kVm + "0" + kKeyText, false,
                 kVm + "0" + kKeyText},
        LineCase{"one of several names", "other," + kVm + kKeyText, true, "other" + kKeyText},
        LineCase{"a wildcard", "project-one/*/vm-?ne" + kKeyText, true, std::nullopt},
        LineCase{"a wildcard the VM is excepted from", "project-one/*,!" + kVm + kKeyText, false,
                 "project-one/*,!" + kVm + kKeyText},
        LineCase{"a revoked key", "@revoked " + kVm + kKeyText, false,
                 "@revoked " + kVm + kKeyText},
        LineCase{"a comment", "# " + kVm + kKeyText, false, "# " + kVm + kKeyText},
        LineCase{"a name without a key", kVm, false, kVm},
        LineCase{"a line holding no key", kVm + " not-a-key AAAA", false, kVm + " not-a-key AAAA"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(KnownHostsHashedNameTest, AHashedNamePinsOnlyItsVm) {
  fixtures::TempDir dir;
  const auto file = dir.path() / "known_hosts";
  fixtures::writeFile(file, pinLine(kVm, kKey) + "\n");
  ASSERT_TRUE(
      fixtures::runProgram({"ssh-keygen", "-q", "-H", "-f", file.string()}).status.exitedWith(0));
  std::string hashed = fixtures::readFile(file);
  // Trailing newlines are stripped, so the text passed on is a single line.
  hashed.erase(hashed.find_last_not_of('\n') + 1);
  // The "|1|" prefix shows that `ssh-keygen` replaced the name with its hash, which the rest of
  // the test relies on.
  ASSERT_EQ(hashed.rfind("|1|", 0), 0u) << hashed;

  EXPECT_TRUE(pinsHost(hashed, kVm));
  EXPECT_EQ(pinnedKeyOf(hashed), kKey);
  EXPECT_FALSE(pinsHost(hashed, "project-two/europe-west1-b/vm-one"));
  // A hashed line that pins the VM is dropped whole when the VM is forgotten.
  EXPECT_EQ(withoutHost(hashed, kVm), std::nullopt);
}

TEST(HostKeyFingerprintTest, IsWhatSshKeygenPrints) {
  fixtures::TempDir dir;
  const auto file = dir.path() / "key.pub";
  fixtures::writeFile(file, kKey.type + " " + kKey.blob + " comment\n");
  const auto listed =
      fixtures::runProgram({"ssh-keygen", "-l", "-E", "sha256", "-f", file.string()});
  ASSERT_TRUE(listed.status.exitedWith(0)) << listed.err;

  // `ssh-keygen -l` prints the key's bit count (256 for ED25519), the fingerprint, the comment and
  // the kind in parentheses. Both the fingerprint and the kind must match that output exactly.
  EXPECT_EQ(listed.out,
            "256 " + sha256Fingerprint(kKey) + " comment (" + keyKindName(kKey.type) + ")\n");
  // A blob that is not base64 yields an empty fingerprint rather than a failure.
  EXPECT_EQ(sha256Fingerprint({"ssh-ed25519", "not base64!"}), "");
}

}  // namespace
}  // namespace torvane::native::host_keys
