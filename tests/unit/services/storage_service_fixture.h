#pragma once

#include <memory>

#include "app/src/plugins/channel_names.h"
#include "app/src/services/storage_service.h"
#include "tests/unit/services/preference_store_fixture.h"

namespace torvane::app::services {

// A StorageService over a real preference store plug-in and whatever serves the secure storage
// channel on the same messenger.
class StorageServiceFixture : public PreferenceStoreFixture {
 protected:
  std::unique_ptr<StorageService> makeService() {
    return std::make_unique<StorageService>(StorageService::Stores{
        .preferences =
            [this] {
              return Preferences::load(
                  plugins::ChannelClient(messenger_, plugins::kPreferenceStoreChannel));
            },
        .secureStorage =
            [this] { return plugins::ChannelClient(messenger_, plugins::kSecureStorageChannel); },
    });
  }

  std::unique_ptr<StorageService> startedService() {
    auto service = makeService();
    torvane::testing::awaitFuture(service->init()).value();
    return service;
  }
};

}  // namespace torvane::app::services
