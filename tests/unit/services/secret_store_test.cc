// RDP credentials against the desktop keyring (the session's Secret Service), through the secure
// storage plug-in.

#include <unistd.h>

#include "app/src/services/storage_service.h"
#include "secret_schema.h"
#include "secure_storage_channel.h"
#include "tests/unit/services/storage_service_fixture.h"
#include "torvane/plugins/secure_storage_plugin.h"

namespace torvane::app::services {
namespace {

using torvane::testing::awaitFuture;

// Keeps one started StorageService per test, with the secure storage plug-in served on the
// messenger inherited from the fixture.
class SecretStoreTest : public StorageServiceFixture {
 protected:
  void SetUp() override {
    // Without a session bus address the keyring cannot be reached, so the test is skipped rather
    // than failed; this check does not show that the keyring is unlocked.
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
      GTEST_SKIP() << "needs a session bus with an unlocked Secret Service (scripts/test)";
    }
    // Served before the service is built and initialised, so the service's secure storage channel
    // client finds a handler.
    torvane::plugins::secure_storage::serve_secure_storage(messenger_);
    service_ = startedService();
  }

  // Keyring items outlive the test, so every test uses names of its own.
  std::string instanceName(const char* base) const {
    // Example: base "win" in process 4242 running CredentialsRoundTripAndClear gives
    // "win-4242-CredentialsRoundTripAndClear", so concurrent runs and items left over from earlier
    // runs do not collide.
    return std::string(base) + "-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // What the keyring holds under `key`, read past the application.
  static std::optional<std::string> keyringValue(const std::string& key) {
    // Looks the item up directly through libsecret, using the plug-in's schema with a single "key"
    // attribute; a lookup error is discarded and reads the same as no item.
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(torvane::plugins::secure_storage::secret_schema(),
                                               nullptr, &error, "key", key.c_str(), nullptr);
    if (error) g_error_free(error);
    if (!value) return std::nullopt;
    // Copied before release, because the returned buffer must be freed with secret_password_free.
    std::string text = value;
    secret_password_free(value);
    return text;
  }

  std::unique_ptr<StorageService> service_;
};

TEST(SecretStoreChannelTest, IsTheSecureStoragePluginsChannel) {
  // Ties the channel name the application uses to the name the plug-in is built with.
  EXPECT_STREQ(plugins::kSecureStorageChannel, TORVANE_SECURE_STORAGE_CHANNEL);
}

TEST_F(SecretStoreTest, CredentialsRoundTripAndClear) {
  const std::string name = instanceName("win");
  EXPECT_EQ(awaitFuture(service_->getRdpCredentials(name)).value(), RdpCredentials{})
      << "never saved: none for all three";

  // Arguments run domain, name, password, username, while the struct read back lists username,
  // password, domain.
  awaitFuture(service_->saveRdpCredentials("CORP", name, "s3cret pass", "admin")).value();
  EXPECT_EQ(awaitFuture(service_->getRdpCredentials(name)).value(),
            (RdpCredentials{"admin", "s3cret pass", "CORP"}));
  EXPECT_FALSE(std::filesystem::exists(file_)) << "secrets never reach the preference file";
  // The keyring's key names are shared with what earlier versions stored.
  EXPECT_EQ(keyringValue("rdp_user_" + name), "admin");
  EXPECT_EQ(keyringValue("rdp_pass_" + name), "s3cret pass");
  EXPECT_EQ(keyringValue("rdp_domain_" + name), "CORP");

  awaitFuture(service_->clearRdpCredentials(name)).value();
  EXPECT_EQ(awaitFuture(service_->getRdpCredentials(name)).value(), RdpCredentials{});
}

TEST_F(SecretStoreTest, AnEmptyDomainDeletesTheStoredOneAndEmptyTextsAreKept) {
  const std::string name = instanceName("win");
  awaitFuture(service_->saveRdpCredentials("CORP", name, "pass", "admin")).value();
  // An empty domain removes the stored domain item, which then reads back as nullopt, while the
  // empty username and password are stored and read back as empty strings.
  awaitFuture(service_->saveRdpCredentials("", name, "", "")).value();
  EXPECT_EQ(awaitFuture(service_->getRdpCredentials(name)).value(),
            (RdpCredentials{std::string(), std::string(), std::nullopt}));
  awaitFuture(service_->clearRdpCredentials(name)).value();
}

TEST_F(SecretStoreTest, EachOwnerTextHoldsItsOwnCredentials) {
  const std::string name = instanceName("shared");
  awaitFuture(service_->saveRdpCredentials("", name, "pass", "admin")).value();
  // Names are matched exactly: one extra character finds none of the saved credentials.
  EXPECT_EQ(awaitFuture(service_->getRdpCredentials(name + "x")).value(), RdpCredentials{});
  EXPECT_EQ(awaitFuture(service_->getRdpCredentials(name)).value().username, "admin");
  // Cleared at the end because keyring items outlive the test process.
  awaitFuture(service_->clearRdpCredentials(name)).value();
}

}  // namespace
}  // namespace torvane::app::services
