/*
 * Keeps the recent connections: build starts a background load from the preference store, and
 * addEntry and clearHistory are queued on the same steps_. Each change works out the new list,
 * writes it, and only then calls setState, so a failed write leaves the shown list unchanged.
 */
#include "app/src/state/history/connection_history_notifier.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/common/app_state_services.h"

namespace torvane::app::state {

torvane::state::NotifierProvider<ConnectionHistoryNotifier> connectionHistoryProvider(
    "connectionHistoryProvider");

std::vector<ConnectionHistoryEntry> ConnectionHistoryNotifier::build() {
  // Each build raises the generation, so a load started by an earlier build never sets the state
  // of a later one.
  steps_.restart(load(++buildGeneration_), "connection history load");
  return {};
}

async::Future<void> ConnectionHistoryNotifier::load(std::uint64_t generation) {
  // The held pointer keeps the notifier alive across the awaits.
  const std::shared_ptr<ConnectionHistoryNotifier> self = shared_from_this();
  const std::shared_ptr<services::Preferences> preferences =
      co_await appStateServices().preferences();
  const std::vector<std::string> stored =
      preferences->readStringList(plugins::preference_keys::kConnectionHistory);
  const auto cutoff = ref().clock().now() - kMaxAge;
  std::vector<ConnectionHistoryEntry> entries;
  for (const std::string& text : stored) {
    // Parsing without exceptions turns bad text into a value fromJson refuses as not an object, so
    // one corrupt line is dropped instead of failing the load.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    std::optional<ConnectionHistoryEntry> entry = ConnectionHistoryEntry::fromJson(json);
    // Entries not newer than kMaxAge before now are left out at load.
    if (entry && entry->timestamp > cutoff) entries.push_back(std::move(*entry));
  }
  // stable_sort keeps the stored order among equal time stamps.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ConnectionHistoryEntry& a, const ConnectionHistoryEntry& b) {
                     return a.timestamp > b.timestamp;
                   });
  if (generation == buildGeneration_) setState(std::move(entries));
}

async::Future<void> ConnectionHistoryNotifier::addEntry(ConnectionHistoryEntry entry) {
  return steps_.then(
      [self = shared_from_this(), entry = std::move(entry)] { return self->storeWith(entry); });
}

async::Future<void> ConnectionHistoryNotifier::storeWith(ConnectionHistoryEntry entry) {
  const std::shared_ptr<ConnectionHistoryNotifier> self = shared_from_this();
  // The new entry goes first and any held entry with its instance key is skipped; the walk stops
  // at kMaxEntries, so with 50 held and a new instance the oldest is left out.
  std::vector<ConnectionHistoryEntry> next{entry};
  for (const ConnectionHistoryEntry& current : state()) {
    if (next.size() == kMaxEntries) break;
    if (current.uniqueKey() != entry.uniqueKey()) next.push_back(current);
  }
  std::vector<std::string> stored;
  stored.reserve(next.size());
  for (const ConnectionHistoryEntry& kept : next) stored.push_back(kept.toJson().dump());
  const std::shared_ptr<services::Preferences> preferences =
      co_await appStateServices().preferences();
  co_await preferences->setStringList(plugins::preference_keys::kConnectionHistory,
                                      std::move(stored));
  setState(std::move(next));
}

async::Future<void> ConnectionHistoryNotifier::clearHistory() {
  return steps_.then([self = shared_from_this()] { return self->storeCleared(); });
}

async::Future<void> ConnectionHistoryNotifier::storeCleared() {
  const std::shared_ptr<ConnectionHistoryNotifier> self = shared_from_this();
  const std::shared_ptr<services::Preferences> preferences =
      co_await appStateServices().preferences();
  // Clearing removes the key instead of writing an empty list.
  co_await preferences->remove(plugins::preference_keys::kConnectionHistory);
  setState({});
}

}  // namespace torvane::app::state
