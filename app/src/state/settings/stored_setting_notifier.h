// A setting held in one key of the preference store: the stored value from the first read on once
// the store has been read (it is, before the first screen), else its default until the stored
// value has been read in the background; every change is written back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/src/state/common/app_state_services.h"
#include "platform/async/future.h"
#include "platform/state/notifier.h"

namespace torvane::app::state {

template <class T>
class StoredSettingNotifier : public torvane::state::Notifier<T>,
                              public std::enable_shared_from_this<StoredSettingNotifier<T>> {
 public:
  T build() override {
    const std::uint64_t generation = ++buildGeneration_;
    changedSinceBuild_ = false;
    // The store is read before the first screen: its value is there from the first read on, so
    // that no reader acts on the default meanwhile.
    const async::Future<std::shared_ptr<services::Preferences>> preferences =
        appStateServices().preferences();
    if (preferences.isReady() && !preferences.hasError())
      return storedOrDefault(*preferences.value());
    async::spawn(load(generation), "setting load");
    return defaultValue();
  }

 protected:
  virtual T defaultValue() const = 0;
  // None leaves the default. A stored value of the wrong kind fails, and the default stays.
  virtual std::optional<T> readStored(const services::Preferences& preferences) const = 0;

  // The value changes at once; when the store could not take it, the value goes back to what
  // the store holds and the returned future fails.
  async::Future<void> change(T value,
                             std::function<async::Future<void>(services::Preferences&)> write) {
    changedSinceBuild_ = true;
    this->setState(std::move(value));
    return writeStored(this->shared_from_this(), std::move(write));
  }

 private:
  T storedOrDefault(const services::Preferences& preferences) const {
    try {
      return readStored(preferences).value_or(defaultValue());
    } catch (...) {
      return defaultValue();
    }
  }

  async::Future<void> load(std::uint64_t generation) {
    const std::shared_ptr<StoredSettingNotifier> self = this->shared_from_this();
    const std::shared_ptr<services::Preferences> preferences =
        co_await appStateServices().preferences();
    std::optional<T> stored = readStored(*preferences);
    // A change made while the store was being read is newer than what it holds.
    if (stored && generation == buildGeneration_ && !changedSinceBuild_) {
      this->setState(std::move(*stored));
    }
  }

  static async::Future<void> writeStored(
      std::shared_ptr<StoredSettingNotifier> self,
      std::function<async::Future<void>(services::Preferences&)> write) {
    const std::shared_ptr<services::Preferences> preferences =
        co_await appStateServices().preferences();
    try {
      co_await write(*preferences);
    } catch (...) {
      // The store's copy is back to what it holds, or to a newer change on its way.
      self->setState(self->readStored(*preferences).value_or(self->defaultValue()));
      throw;
    }
  }

  std::uint64_t buildGeneration_ = 0;
  bool changedSinceBuild_ = false;
};

}  // namespace torvane::app::state
