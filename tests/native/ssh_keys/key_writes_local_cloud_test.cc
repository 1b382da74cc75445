// Authorising keys against the local cloud, whose API takes two metadata writes of one fingerprint
// while neither is applied, as the real one does: writes that meet, and a project that cannot be
// read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "native/src/core/native_errors.h"
#include "native/src/ssh_keys/key_authorization.h"
#include "native/src/ssh_keys/public_key.h"
#include "native/src/ssh_keys/user_key.h"
#include "tests/fixtures/local_cloud/local_cloud.h"

namespace torvane::native::ssh_keys {
namespace {

using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using nlohmann::json;

const std::string kProject = "alpha-project";
const std::string kZone = "europe-west1-b";

// Returns the value of the first metadata item whose key is "ssh-keys". If the instance has no
// such item, or no items array at all, it returns an empty string, which is what the second test
// expects when nothing was written.
std::string sshKeysOf(const json& instance) {
  for (const json& item : instance["metadata"].value("items", json::array())) {
    if (item.value("key", "") == "ssh-keys") return item.value("value", "");
  }
  return {};
}

// Counts the recorded request lines that end with the given tail. Matching on the suffix means
// "/instances/web-frontend" counts reads of the instance but not "/setMetadata" calls made on that
// same instance.
size_t requestsEndingWith(const LocalCloud& cloud, const std::string& tail) {
  size_t found = 0;
  for (const std::string& line : cloud.requestLines()) found += line.ends_with(tail) ? 1 : 0;
  return found;
}

TEST(KeyWritesLocalCloud, FourUsersAuthorisedOnOneVmAtOnceAreAllInItsMetadata) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  const PublicKey key = ensureUserKey("ada").publicKey;
  const std::vector<std::string> users{"ann", "ben", "cat", "dan"};
  // Each thread waits here until all four have arrived. The four ensureKeyAuthorized calls
  // therefore start together, so their metadata reads and writes can overlap in the local cloud.
  std::latch start(static_cast<std::ptrdiff_t>(users.size()));
  // Each slot is written only by its own user's thread, so no lock is needed. A thrown exception
  // is stored rather than allowed to escape, since an uncaught exception in a std::thread ends the
  // whole test process.
  std::vector<std::exception_ptr> failures(users.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < users.size(); ++i) {
    // The index is captured by value so each thread keeps its own user, while everything else is
    // shared by reference.
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      try {
        ensureKeyAuthorized(kProject, kZone, "web-frontend", users[i]);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    });
  }
  // All threads are joined before failures or the instance is read, so every write has finished.
  for (std::thread& thread : threads) thread.join();

  // The metadata is read once, after all the writes. If one write overwrote another, one of the
  // four entries would be missing here.
  const std::string sshKeys = sshKeysOf(cloud.instance(kProject, kZone, "web-frontend"));
  for (size_t i = 0; i < users.size(); ++i) {
    EXPECT_FALSE(failures[i]) << users[i];
    // Every user is expected to carry the one public key that ensureUserKey made for "ada".
    EXPECT_TRUE(sshKeysAuthorize(sshKeys, users[i], key)) << users[i] << " in:\n" << sshKeys;
  }
}

// OS Login is on for the whole project, which the account may not read; the VM says nothing.
TEST(KeyWritesLocalCloud, AProjectThatCannotBeReadLeadsToNoWriteAndIsSaidInWords) {
  IsolatedEnvironment env;
  json world = LocalCloud::defaultWorld();
  // Only the project whose id is kProject is changed: OS Login is turned on in its metadata, and
  // the account is denied compute.projects.get, so that setting cannot be read.
  for (json& project : world["projects"]) {
    if (project["id"] != kProject) continue;
    project["metadata"] = {{"enable-oslogin", "TRUE"}};
    project["members"]["ada@example.com"] = {{"deny", {"compute.projects.get"}}};
  }
  LocalCloud cloud(env, world);
  ensureUserKey("ada");

  // The call is made twice to show that the first failure leaves nothing behind that lets the
  // second call go ahead.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt == 0 ? "first" : "again: nothing was kept");
    try {
      ensureKeyAuthorized(kProject, kZone, "web-frontend", "ada");
      // Reaching this line means the key was authorised without knowing whether OS Login applies.
      ADD_FAILURE() << "authorised on a guess";
    } catch (const core::NativeErrorException& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr("Cannot tell whether web-frontend uses OS Login"));
      EXPECT_THAT(e.what(), ::testing::HasSubstr("compute.projects.get"));
    }
  }
  // Each attempt reads the instance once. Neither attempt writes metadata or imports a key for OS
  // Login.
  EXPECT_EQ(requestsEndingWith(cloud, "/instances/web-frontend"), 2u);
  EXPECT_EQ(requestsEndingWith(cloud, "/setMetadata"), 0u);
  EXPECT_EQ(requestsEndingWith(cloud, ":importSshPublicKey"), 0u);
  // The instance still has no ssh-keys item at all.
  EXPECT_EQ(sshKeysOf(cloud.instance(kProject, kZone, "web-frontend")), "");
}

}  // namespace
}  // namespace torvane::native::ssh_keys
