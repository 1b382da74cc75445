// Each test gets a fresh container on a fake clock, a fresh storage service over an in-memory
// preference store, and the fake native core with nothing programmed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/src/features/gcloud_provider/app_state_services.h"
#include "platform/async/fake_clock.h"
#include "platform/state/provider_container.h"
#include "tests/fixtures/fake_native/fake_core_environment.h"
#include "tests/fixtures/fake_preference_store/fake_preference_store.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/fixtures/main_loop/await_future.h"

namespace torvane::app::testing {

// Operation numbers of the native core.
namespace op {
inline constexpr int addGcloudAccount = 1;
inline constexpr int checkGcloudAuth = 4;
inline constexpr int checkGcloudInstalled = 5;
inline constexpr int getAvailableDbClients = 27;
inline constexpr int getAvailableRdpClients = 29;
inline constexpr int getAvailableVncClients = 30;
inline constexpr int getSshfsStatus = 42;
inline constexpr int listGcloudAccounts = 53;
inline constexpr int listInstances = 54;
inline constexpr int listInstancesClientLib = 55;
inline constexpr int listProjects = 56;
inline constexpr int removeGcloudAccount = 63;
inline constexpr int stopConnection = 87;
inline constexpr int switchGcloudAccount = 92;
}  // namespace op

class StateFixture : public ::testing::Test {
 protected:
  StateFixture();
  ~StateFixture() override;

  torvane::testing::FakeNativeCore& core() { return torvane::testing::fakeCore(); }
  state::ProviderContainer& container() { return *container_; }
  StorageService& storage() { return services_->storage(); }
  Preferences& preferences() { return services_->preferences(); }
  NotificationService& notifications() { return services_->notifications(); }

  // The application starts again over what the store holds: new services, a new container.
  void restart();

  // Runs the main loop until `condition` holds (a guard reports a hang as a failure).
  void pumpUntil(const std::function<bool()>& condition);
  // Lets every reply and continuation already on its way arrive.
  void settle();
  template <class T>
  T await(async::Future<T> future) {
    if constexpr (std::is_void_v<T>) {
      torvane::testing::awaitFuture(future).value();
    } else {
      return torvane::testing::awaitFuture(future).value();
    }
  }

  FakePreferenceStore store_;
  async::FakeClock clock_;
  std::unique_ptr<TestAppServices> services_;
  std::unique_ptr<state::ProviderContainer> container_;
};

}  // namespace torvane::app::testing
