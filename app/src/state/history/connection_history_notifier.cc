#include "app/src/state/history/connection_history_notifier.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/src/state/common/app_state_services.h"
#include "app/src/state/common/settled_future.h"
#include "app/src/services/preference_keys.h"

namespace torvane::app {

state::NotifierProvider<ConnectionHistoryNotifier> connectionHistoryProvider(
    "connectionHistoryProvider");

std::vector<ConnectionHistoryEntry> ConnectionHistoryNotifier::build() {
  const std::uint64_t generation = ++buildGeneration_;
  async::Completer<void> done;
  loaded_ = done.future();
  async::spawn(load(generation, done), "connection history load");
  return {};
}

async::Future<void> ConnectionHistoryNotifier::load(std::uint64_t generation,
                                                    async::Completer<void> done) {
  const std::shared_ptr<ConnectionHistoryNotifier> self = shared_from_this();
  try {
    const std::shared_ptr<Preferences> preferences = co_await appStateServices().preferences();
    const std::vector<std::string> stored =
        preferences->getStringList(preference_keys::kConnectionHistory)
            .value_or(std::vector<std::string>{});
    const auto cutoff = ref().clock().now() - kMaxAge;
    std::vector<ConnectionHistoryEntry> entries;
    for (const std::string& text : stored) {
      const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
      std::optional<ConnectionHistoryEntry> entry = ConnectionHistoryEntry::fromJson(json);
      if (entry && entry->timestamp > cutoff) entries.push_back(std::move(*entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ConnectionHistoryEntry& a, const ConnectionHistoryEntry& b) {
                       return a.timestamp > b.timestamp;
                     });
    if (generation == buildGeneration_) setState(std::move(entries));
  } catch (...) {
    done.complete();
    throw;
  }
  done.complete();
}

async::Future<void> ConnectionHistoryNotifier::addEntry(ConnectionHistoryEntry entry) {
  const std::shared_ptr<ConnectionHistoryNotifier> self = shared_from_this();
  co_await settled(loaded_);
  std::vector<ConnectionHistoryEntry> next{entry};
  for (const ConnectionHistoryEntry& current : state()) {
    if (next.size() == kMaxEntries) break;
    if (current.uniqueKey() != entry.uniqueKey()) next.push_back(current);
  }
  std::vector<std::string> stored;
  stored.reserve(next.size());
  for (const ConnectionHistoryEntry& kept : next) stored.push_back(kept.toJson().dump());
  setState(std::move(next));
  const std::shared_ptr<Preferences> preferences = co_await appStateServices().preferences();
  co_await preferences->setStringList(preference_keys::kConnectionHistory, std::move(stored));
}

async::Future<void> ConnectionHistoryNotifier::clearHistory() {
  const std::shared_ptr<ConnectionHistoryNotifier> self = shared_from_this();
  co_await settled(loaded_);
  setState({});
  const std::shared_ptr<Preferences> preferences = co_await appStateServices().preferences();
  co_await preferences->remove(preference_keys::kConnectionHistory);
}

}  // namespace torvane::app
