// Without a Secret Service there is no other store: every operation is an error, and no password
// is set on a VM whose new password could not be kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::windows_credentials {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

class NoKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    // A bus address where nothing listens: no session bus, so no keyring.
    env.setVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + env.path("no-bus").string());
  }
  fixtures::IsolatedEnvironment env;
};

TEST_F(NoKeyring, GenerateIsRefusedBeforeThePasswordIsChanged) {
  env.writeScenario({{"rules",
                      {{{"match", {"compute", "reset-windows-password"}},
                        {"stdout", {{"username", "admin"}, {"password", "never-used"}}}}}}});
  EXPECT_THAT(
      [] { ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "admin", ""); },
      ThrowsMessage<core::NativeErrorException>(HasSubstr("keyring is not available")));
  EXPECT_TRUE(env.recordedCalls().empty());
}

TEST_F(NoKeyring, ListingDeletingAndClearingAreErrors) {
  const auto unavailable =
      ThrowsMessage<core::NativeErrorException>(HasSubstr("keyring is not available"));
  EXPECT_THAT([] { ops::getAllWindowsCredentials(); }, unavailable);
  EXPECT_THAT(
      [] { ops::deleteWindowsCredential("my-project", "europe-west1-b", "win-1", "admin"); },
      unavailable);
  EXPECT_THAT([] { ops::clearAllWindowsCredentials(); }, unavailable);
}

}  // namespace
}  // namespace torvane::native::windows_credentials
