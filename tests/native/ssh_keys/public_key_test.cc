/*
 * Checks parsing of one OpenSSH public key line, matching a user and key against ssh-keys metadata
 * text, and appending an entry to that text.
 */
#include "native/src/ssh_keys/public_key.h"

#include <gtest/gtest.h>

namespace torvane::native::ssh_keys {
namespace {

const PublicKey kKey{"ssh-ed25519", "AAAAC3NzaC1lZDI1NTE5AAAAIKey"};

TEST(PublicKeyTest, ParsesAnOpenSshLine) {
  // Leading blanks, a trailing comment and the newline are dropped. Only the type and the key body
  // make up a PublicKey.
  EXPECT_EQ(parsePublicKeyLine("ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIKey jane\n"), kKey);
  EXPECT_EQ(parsePublicKeyLine("  ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIKey"), kKey);
  EXPECT_EQ(parsePublicKeyLine("not a key"), std::nullopt);
  EXPECT_EQ(parsePublicKeyLine(""), std::nullopt);
}

TEST(PublicKeyTest, MetadataAuthorisesOnlyTheSameUserAndKey) {
  const std::string keys =
      "bob:ssh-rsa AAAAB3Other bob\n"
      "jane:ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIKey google-ssh "
      "{\"userName\":\"jane@example.com\"}\n";
  // An entry authorises only when both the name before the colon and the key match. A trailing
  // comment, even one holding JSON, does not stop the match.
  EXPECT_TRUE(sshKeysAuthorize(keys, "jane", kKey));
  EXPECT_FALSE(sshKeysAuthorize(keys, "bob", kKey));
  EXPECT_FALSE(sshKeysAuthorize(keys, "jane", PublicKey{"ssh-ed25519", "AAAAOther"}));
  EXPECT_FALSE(sshKeysAuthorize("", "jane", kKey));
}

TEST(PublicKeyTest, AddingKeepsTheExistingEntries) {
  const std::string keys = "bob:ssh-rsa AAAAB3Other bob\n";
  const std::string merged = sshKeysWith(keys, "jane", kKey);

  // The new entry is appended after a newline in the form user:type body user, and the existing
  // lines keep their order. From empty text the result is the entry alone, with no leading
  // newline.
  EXPECT_EQ(merged,
            "bob:ssh-rsa AAAAB3Other bob\njane:ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIKey jane");
  EXPECT_TRUE(sshKeysAuthorize(merged, "jane", kKey));
  EXPECT_EQ(sshKeysWith("", "jane", kKey), "jane:ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIKey jane");
}

}  // namespace
}  // namespace torvane::native::ssh_keys
