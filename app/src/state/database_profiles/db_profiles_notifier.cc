/*
 * Holds the saved database profiles, which preferences store as one string list of JSON texts.
 * build() starts a load tagged with a generation and hands it to SerialSteps. Adding, marking used
 * and removing then wait for that load and run one at a time, each on the list the previous step
 * left. Each change computes the full next list, stores it, and only then sets the state.
 */
#include "app/src/state/database_profiles/db_profiles_notifier.h"

#include <algorithm>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/common/app_state_services.h"
#include "app/src/state/common/listed_or_empty.h"
#include "platform/async/failure.h"

namespace torvane::app::state {

torvane::state::NotifierProvider<DbProfilesNotifier> dbProfilesProvider("dbProfilesProvider");

// A family of providers keyed by database type. Each member lists the clients the native core
// offers for that type, gives an empty list when the check fails, and has the type's name in
// parentheses in its name.
const AvailableClientsFamily availableClientsForDbProvider(
    "availableClientsForDbProvider", [](const std::string& name, const DatabaseType& type) {
      return torvane::state::FutureProvider<std::vector<DbClientType>>(
          name + "(" + toString(type) + ")", [type](torvane::state::Ref&) {
            return listOrEmpty(bridge::getAvailableClientsForDbType(type));
          });
    });

using Profiles = std::vector<DbConnectionProfile>;

std::vector<DbConnectionProfile> DbProfilesNotifier::build() {
  steps_.restart(load(++buildGeneration_), "database profiles load");
  // The state starts empty and is replaced when the load finishes.
  return {};
}

async::Future<void> DbProfilesNotifier::load(std::uint64_t generation) {
  const auto self = shared_from_this();
  const std::shared_ptr<services::Preferences> preferences =
      co_await appStateServices().preferences();
  Profiles profiles;
  for (const std::string& text :
       preferences->readStringList(plugins::preference_keys::kDbConnectionProfiles)) {
    // Parses without exceptions. An unparsable text becomes a discarded value, which is not an
    // object, so fromJson rejects it and that one entry is skipped without failing the load.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (std::optional<DbConnectionProfile> profile = DbConnectionProfile::fromJson(json)) {
      profiles.push_back(std::move(*profile));
    }
  }
  // Puts the most recently used first; the stable sort keeps the stored order among equal times.
  std::stable_sort(profiles.begin(), profiles.end(),
                   [](const DbConnectionProfile& a, const DbConnectionProfile& b) {
                     return a.lastUsed > b.lastUsed;
                   });
  // A load begun by an earlier build is dropped, because each newer build has increased the
  // generation.
  if (generation == buildGeneration_) setState(std::move(profiles));
}

async::Future<void> DbProfilesNotifier::store(Profiles next) {
  const auto self = shared_from_this();
  std::vector<std::string> texts;
  texts.reserve(next.size());
  for (const DbConnectionProfile& profile : next) texts.push_back(profile.toJson().dump());
  const std::shared_ptr<services::Preferences> preferences =
      co_await appStateServices().preferences();
  co_await preferences->setStringList(plugins::preference_keys::kDbConnectionProfiles,
                                      std::move(texts));
  // The state changes only after the write completes; if the write fails, this future fails and
  // the old list stays.
  setState(std::move(next));
}

DbConnectionProfile::Time DbProfilesNotifier::now() {
  return profileTime(ref().clock().now());
}

async::Future<void> DbProfilesNotifier::addProfile(DbConnectionProfile profile) {
  return steps_.then([self = shared_from_this(), profile = std::move(profile)] {
    return self->storeAdded(profile);
  });
}

async::Future<void> DbProfilesNotifier::storeAdded(DbConnectionProfile profile) {
  Profiles next = state();
  const auto sameName = std::find_if(next.begin(), next.end(), [&](const DbConnectionProfile& p) {
    return p.name == profile.name;
  });
  // An id given before the stored list was there may be one of its ids.
  const bool idTaken = std::any_of(next.begin(), next.end(), [&](const DbConnectionProfile& p) {
    // An id counts as taken only when its owner has another name; an entry with the same name is
    // replaced below anyway.
    return p.id == profile.id && p.name != profile.name;
  });
  if (idTaken) profile.id = newProfileId();
  // With the same name, the stored entry is overwritten in place with a fresh lastUsed; otherwise
  // the new profile goes first, as the newest.
  if (sameName != next.end()) {
    *sameName = profile.copyWithLastUsed(now());
  } else {
    next.insert(next.begin(), std::move(profile));
  }
  return store(std::move(next));
}

async::Future<void> DbProfilesNotifier::storeUpdated(DbConnectionProfile profile) {
  Profiles next = state();
  for (DbConnectionProfile& current : next) {
    if (current.id == profile.id) current = profile;
  }
  return store(std::move(next));
}

async::Future<void> DbProfilesNotifier::markUsed(std::string id) {
  return steps_.then(
      [self = shared_from_this(), id = std::move(id)] { return self->storeUsed(id); });
}

async::Future<void> DbProfilesNotifier::storeUsed(std::string id) {
  const Profiles current = state();
  const auto found = std::find_if(current.begin(), current.end(),
                                  [&](const DbConnectionProfile& p) { return p.id == id; });
  // Fails the step instead of storing, so the caller learns that no profile had the id.
  if (found == current.end()) {
    return async::Future<void>::failed(
        std::make_exception_ptr(async::GenericFailure("No saved profile has the id " + id)));
  }
  return storeUpdated(found->copyWithLastUsed(now()));
}

async::Future<void> DbProfilesNotifier::removeProfile(std::string id) {
  return steps_.then(
      [self = shared_from_this(), id = std::move(id)] { return self->storeRemoved(id); });
}

async::Future<void> DbProfilesNotifier::storeRemoved(std::string id) {
  Profiles next = state();
  // An unknown id leaves the list unchanged, but it is still stored.
  std::erase_if(next, [&](const DbConnectionProfile& p) { return p.id == id; });
  return store(std::move(next));
}

std::string DbProfilesNotifier::newProfileId() {
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(ref().clock().now().time_since_epoch())
          .count();
  // Ids rise strictly within one notifier even when the clock stands still or goes back: with
  // lastIssuedId_ at 1700 and the clock at 1650, the id is 1701.
  std::int64_t id = std::max<std::int64_t>(millis, lastIssuedId_ + 1);
  const Profiles current = state();
  const auto taken = [&](std::int64_t candidate) {
    const std::string text = std::to_string(candidate);
    return std::any_of(current.begin(), current.end(),
                       [&](const DbConnectionProfile& p) { return p.id == text; });
  };
  while (taken(id)) ++id;
  // Records the id after skipping any that stored profiles use, so with 1701 taken this keeps
  // 1702.
  lastIssuedId_ = id;
  return std::to_string(id);
}

}  // namespace torvane::app::state
