/*
 * Holds the starred instance keys: build loads them in the background, and toggle is queued on the
 * same steps_, flipping one key and writing the whole list before showing it. The generation
 * counter stops a load from an earlier build from setting the state.
 */
#include "app/src/state/history/favorites_notifier.h"

#include <algorithm>
#include <utility>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/common/app_state_services.h"

namespace torvane::app::state {

torvane::state::NotifierProvider<FavoritesNotifier> favoritesProvider("favoritesProvider");

std::vector<std::string> FavoritesNotifier::build() {
  steps_.restart(load(++buildGeneration_), "favourites load");
  return {};
}

async::Future<void> FavoritesNotifier::load(std::uint64_t generation) {
  const std::shared_ptr<FavoritesNotifier> self = shared_from_this();
  const std::shared_ptr<services::Preferences> preferences =
      co_await appStateServices().preferences();
  std::vector<std::string> keys;
  for (const std::string& key :
       preferences->readStringList(plugins::preference_keys::kFavoriteVms)) {
    // A key stored twice is kept once, at its first place, so the list stays an insertion-ordered
    // set.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  if (generation == buildGeneration_) setState(std::move(keys));
}

async::Future<void> FavoritesNotifier::toggle(std::string instanceKey) {
  return steps_.then([self = shared_from_this(), instanceKey] { return self->store(instanceKey); });
}

async::Future<void> FavoritesNotifier::store(std::string instanceKey) {
  const std::shared_ptr<FavoritesNotifier> self = shared_from_this();
  // The state is read when the queued step runs, not when toggle was called, so two quick toggles
  // of one key add it and then remove it.
  std::vector<std::string> next = state();
  const auto found = std::find(next.begin(), next.end(), instanceKey);
  if (found != next.end()) {
    next.erase(found);
  } else {
    next.push_back(instanceKey);
  }
  const std::shared_ptr<services::Preferences> preferences =
      co_await appStateServices().preferences();
  co_await preferences->setStringList(plugins::preference_keys::kFavoriteVms, next);
  setState(std::move(next));
}

}  // namespace torvane::app::state
