// A browser's holder over the fake SFTP operations, watched as its view would watch it; the user's
// "remote" home is a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/src/features/sftp/browser/sftp_browser_notifier.h"
#include "platform/async/fake_clock.h"
#include "platform/state/provider_container.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/sftp_fakes/fake_remote_files.h"
#include "tests/fixtures/support/temp_dir.h"

namespace torvane::app::features::sftp {

// Each test gets a fresh container on a fake clock and a browser provider over shared fake remote
// files and a fake picker. A subscription records status texts, as a view would. Members build in
// declaration order: provider_ needs both fakes, and watching_ needs the container, the provider
// and statusTexts_.
class BrowserHolderFixture : public ::testing::Test {
 protected:
  SftpBrowserNotifier& browser() { return container_.notifier(provider_); }
  // Returns a copy read at the moment of the call, so a value kept earlier does not follow later
  // changes.
  SftpBrowserState state() { return container_.read(provider_); }
  std::string home() const { return home_.path().string(); }
  std::vector<std::string> names() {
    std::vector<std::string> shown;
    // Dereferences files without a check and keeps the listing's order.
    for (const RemoteFileEntry& entry : *state().files) shown.push_back(entry.name);
    return shown;
  }
  // Blocks until the operation's future is ready, so the next line sees the state it left.
  void run(async::Future<void> operation) { torvane::testing::awaitFuture(operation).value(); }
  // Closing the subscription acts as the view going away; the provider stays in the container.
  void stopWatching() { watching_.close(); }

  async::FakeClock clock_;
  torvane::state::ProviderContainer container_{clock_};
  std::shared_ptr<torvane::testing::FakeRemoteFiles> remote_ =
      std::make_shared<torvane::testing::FakeRemoteFiles>();
  std::shared_ptr<torvane::testing::FakeFilePicker> picker_ =
      std::make_shared<torvane::testing::FakeFilePicker>();
  SftpBrowserProvider& provider_ = createSftpBrowserProvider({remote_, picker_});
  // Every status text the view would have shown, in order.
  std::vector<std::string> statusTexts_;
  torvane::state::Subscription watching_ =
      container_.watch(provider_, [this](const SftpBrowserState& next) {
        // Adds a text only when it differs from the last one kept, so repeated updates with the
        // same text, such as progress changes, make one entry.
        if (next.operationInProgress &&
            (statusTexts_.empty() || statusTexts_.back() != *next.operationInProgress)) {
          statusTexts_.push_back(*next.operationInProgress);
        }
      });
  // The fake serves this folder as the remote side, so files written here appear in listings.
  fixtures::TempDir home_{"torvane-remote-home"};
};

}  // namespace torvane::app::features::sftp
