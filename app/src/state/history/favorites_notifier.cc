#include "app/src/state/history/favorites_notifier.h"

#include <algorithm>
#include <utility>

#include "app/src/state/common/app_state_services.h"
#include "app/src/state/common/settled_future.h"
#include "app/src/services/preference_keys.h"

namespace torvane::app {

state::NotifierProvider<FavoritesNotifier> favoritesProvider("favoritesProvider");

std::vector<std::string> FavoritesNotifier::build() {
  const std::uint64_t generation = ++buildGeneration_;
  async::Completer<void> done;
  loaded_ = done.future();
  async::spawn(load(generation, done), "favourites load");
  return {};
}

async::Future<void> FavoritesNotifier::load(std::uint64_t generation, async::Completer<void> done) {
  const std::shared_ptr<FavoritesNotifier> self = shared_from_this();
  try {
    const std::shared_ptr<Preferences> preferences = co_await appStateServices().preferences();
    const std::vector<std::string> stored =
        preferences->getStringList(preference_keys::kFavoriteVms)
            .value_or(std::vector<std::string>{});
    std::vector<std::string> keys;
    for (const std::string& key : stored) {
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    if (generation == buildGeneration_) setState(std::move(keys));
  } catch (...) {
    done.complete();
    throw;
  }
  done.complete();
}

async::Future<void> FavoritesNotifier::toggle(std::string instanceKey) {
  const std::shared_ptr<FavoritesNotifier> self = shared_from_this();
  co_await settled(loaded_);
  std::vector<std::string> next = state();
  const auto found = std::find(next.begin(), next.end(), instanceKey);
  if (found != next.end()) {
    next.erase(found);
  } else {
    next.push_back(instanceKey);
  }
  std::vector<std::string> stored = next;
  setState(std::move(next));
  const std::shared_ptr<Preferences> preferences = co_await appStateServices().preferences();
  co_await preferences->setStringList(preference_keys::kFavoriteVms, std::move(stored));
}

}  // namespace torvane::app
