// The instance keys the user starred, in the order they were starred.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app {

// The value is an insertion-ordered set: no key appears twice.
class FavoritesNotifier : public state::Notifier<std::vector<std::string>>,
                          public std::enable_shared_from_this<FavoritesNotifier> {
 public:
  // Empty at first; the stored keys are loaded in the background.
  std::vector<std::string> build() override;

  // Removes the key when present, otherwise adds it at the end; fails when the store could not
  // take the new set.
  async::Future<void> toggle(std::string instanceKey);

 private:
  async::Future<void> load(std::uint64_t generation, async::Completer<void> done);

  std::uint64_t buildGeneration_ = 0;
  async::Future<void> loaded_ = async::Future<void>::ready();
};

extern state::NotifierProvider<FavoritesNotifier> favoritesProvider;

}  // namespace torvane::app
