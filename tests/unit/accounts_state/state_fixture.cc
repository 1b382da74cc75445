#include "tests/unit/accounts_state/state_fixture.h"

#include <cstdlib>
#include <ctime>

#include "app/src/plugins/channel_names.h"

namespace torvane::app::testing {

StateFixture::StateFixture() {
  // Stored time stamps are local time; the tests read them in one known zone.
  setenv("TZ", "UTC", 1);
  tzset();
  core().reset();
  restart();
}

StateFixture::~StateFixture() {
  container_.reset();
  settle();
  appStateServices() = AppStateServices{};
}

void StateFixture::restart() {
  container_.reset();
  settle();
  preferences_ = store_.load();
  storage_ = std::make_unique<StorageService>(StorageService::Stores{
      .preferences =
          [this] { return async::Future<std::shared_ptr<Preferences>>::ready(preferences_); },
      .secureStorage =
          [this] { return sys::ChannelClient(store_.messenger(), kSecureStorageChannel); },
  });
  await(storage_->init());
  notifications_ = std::make_unique<NotificationService>(
      std::make_shared<NotificationFacility>(store_.messenger()),
      [this] { return async::Future<std::shared_ptr<Preferences>>::ready(preferences_); }, clock_);
  appStateServices() = AppStateServices{
      .storage = [this]() -> StorageService& { return *storage_; },
      .preferences =
          [this] { return async::Future<std::shared_ptr<Preferences>>::ready(preferences_); },
      .notifications = [this]() -> NotificationService& { return *notifications_; },
  };
  container_ = std::make_unique<state::ProviderContainer>(clock_);
}

void StateFixture::pumpUntil(const std::function<bool()>& condition) {
  ASSERT_TRUE(torvane::testing::pumpUntil(condition)) << "the condition never held";
}

void StateFixture::settle() {
  // Replies of the native core arrive through the main loop; a few rounds let chains of them end.
  for (int round = 0; round < 20; ++round) torvane::testing::pumpPending();
}

}  // namespace torvane::app::testing
