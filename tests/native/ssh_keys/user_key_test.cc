/*
 * Checks that ensureUserKey creates an ed25519 key pair under the isolated home's .ssh folder,
 * with owner-only permissions, when none exists. It also checks that an existing pair is reused,
 * and that a deleted public key file is written back with the same key.
 */
#include "native/src/ssh_keys/user_key.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/fixtures/support/test_env.h"

namespace torvane::native::ssh_keys {
namespace {

namespace fs = std::filesystem;

// Keeps only the permission bits. If stat fails, the zeroed struct gives 0, which fails the
// expectations instead of crashing.
mode_t modeOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

std::string firstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(UserKeyTest, CreatesAPrivateEd25519KeyWhenMissing) {
  fixtures::IsolatedEnvironment env;

  const UserKey key = ensureUserKey("jane");

  EXPECT_EQ(key.privateKeyFile, env.home() / ".ssh/google_compute_engine");
  EXPECT_EQ(key.publicKey.type, "ssh-ed25519");
  EXPECT_EQ(modeOf(key.privateKeyFile), 0600u);
  EXPECT_EQ(modeOf(env.home() / ".ssh"), 0700u);
  // The comment at the end of the public key line is the name that was passed in.
  EXPECT_TRUE(firstLine(key.publicKeyFile).ends_with(" jane"));
}

TEST(UserKeyTest, KeepsAnExistingKey) {
  fixtures::IsolatedEnvironment env;
  const UserKey first = ensureUserKey("jane");

  // A call with another name still returns the first key, so an existing key is never replaced.
  EXPECT_EQ(ensureUserKey("other").publicKey, first.publicKey);
}

TEST(UserKeyTest, RestoresAMissingPublicHalf) {
  fixtures::IsolatedEnvironment env;
  const UserKey first = ensureUserKey("jane");
  fs::remove(first.publicKeyFile);

  EXPECT_EQ(ensureUserKey("jane").publicKey, first.publicKey);
  EXPECT_TRUE(fs::exists(first.publicKeyFile));
}

}  // namespace
}  // namespace torvane::native::ssh_keys
