// RDP credentials when no Secret Service can be reached: the failure reaches the caller and
// nothing is written anywhere else. Its own program, so that no session bus was opened before.

#include "app/src/services/storage_service.h"
#include "secure_storage_channel.h"
#include "tests/unit/services/storage_service_fixture.h"

namespace torvane::app::services {
namespace {

using torvane::testing::awaitFuture;

class SecretStoreUnavailableTest : public StorageServiceFixture {
 protected:
  void SetUp() override {
    g_setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir_ / "no-bus").string()).c_str(), TRUE);
    torvane::plugins::secure_storage::serve_secure_storage(messenger_);
    service_ = startedService();
  }

  std::unique_ptr<StorageService> service_;
};

void expectUnavailable(const async::Future<void>& done) {
  try {
    done.value();
    FAIL() << "reported as done";
  } catch (const app::plugins::ChannelError& error) {
    EXPECT_EQ(error.code(), plugins::kUnavailableError) << error.printed();
  }
}

TEST_F(SecretStoreUnavailableTest, EveryOperationFailsWithoutFallback) {
  expectUnavailable(awaitFuture(service_->saveRdpCredentials("CORP", "vm", "pass", "admin")));
  expectUnavailable(awaitFuture(service_->clearRdpCredentials("vm")));
  EXPECT_THROW(awaitFuture(service_->getRdpCredentials("vm")).value(), plugins::ChannelError);
  EXPECT_FALSE(std::filesystem::exists(file_));
}

}  // namespace
}  // namespace torvane::app::services
