// The instance keys the user starred, in the order they were starred.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/src/state/common/serial_steps.h"
#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

// The value is an insertion-ordered set: no key appears twice.
class FavoritesNotifier : public torvane::state::Notifier<std::vector<std::string>>,
                          public std::enable_shared_from_this<FavoritesNotifier> {
 public:
  // Empty at first; the stored keys are loaded in the background.
  std::vector<std::string> build() override;

  // Removes the key when present, otherwise adds it at the end. The new set is shown once it is
  // stored; when the store cannot take it, or the stored set could not be read, the set stays as
  // it was and the toggle fails.
  async::Future<void> toggle(std::string instanceKey);

 private:
  async::Future<void> load(std::uint64_t generation);
  async::Future<void> store(std::string instanceKey);

  std::uint64_t buildGeneration_ = 0;
  SerialSteps steps_;
};

extern torvane::state::NotifierProvider<FavoritesNotifier> favoritesProvider;

}  // namespace torvane::app::state
