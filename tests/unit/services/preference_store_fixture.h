#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/preference_store/preference_store_channel.h"
#include "app/src/services/preferences.h"
#include "platform/async/fake_clock.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/temp_dir.h"

namespace torvane::app::services {

// A preference store plug-in on its own messenger, over a file in a fresh directory.
class PreferenceStoreFixture : public ::testing::Test {
 protected:
  PreferenceStoreFixture() : file_(dir_ / "com.torvane" / "preferences.json") { restart(); }
  ~PreferenceStoreFixture() override { g_object_unref(messenger_); }

  // A new process, as far as the store is concerned: a fresh plug-in that loads the file anew.
  void restart() {
    if (messenger_ != nullptr) g_object_unref(messenger_);
    messenger_ = torvane_messenger_new();
    plugins::servePreferenceStore(messenger_, file_, clock_);
  }

  std::shared_ptr<Preferences> loadPreferences() {
    return torvane::testing::awaitFuture(Preferences::load(plugins::ChannelClient(
                                             messenger_, plugins::kPreferenceStoreChannel)))
        .value();
  }

  fixtures::TempDir dir_{"torvane-preferences"};
  std::filesystem::path file_;
  async::FakeClock clock_;
  TorvaneMessenger* messenger_ = nullptr;
};

}  // namespace torvane::app::services
