// The saved database profiles, kept in the preference store as one JSON text per profile, and the
// database clients installed for each database type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/src/state/common/serial_steps.h"
#include "app/src/state/database_profiles/db_connection_profile.h"
#include "platform/async/future.h"
#include "platform/state/family.h"
#include "platform/state/future_provider.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

class DbProfilesNotifier : public torvane::state::Notifier<std::vector<DbConnectionProfile>>,
                           public std::enable_shared_from_this<DbProfilesNotifier> {
 public:
  // Empty at first; the stored list is loaded in the background, newest use first.
  std::vector<DbConnectionProfile> build() override;

  // Each runs after the load and the changes before it, so nothing done before is lost or
  // overwritten, and shows the new list once the whole list is stored. When the store cannot
  // take it, or the stored list could not be read, the list stays as it was and the change fails.
  // A profile of the same name is replaced in its place (used now); otherwise it goes first.
  async::Future<void> addProfile(DbConnectionProfile profile);
  // Fails when no profile has the id. The profile keeps its place until the next start.
  async::Future<void> markUsed(std::string id);
  async::Future<void> removeProfile(std::string id);

  // The id for a profile made now: the milliseconds since the epoch, moved on past every id
  // given before or held in the list, so that no two profiles share one.
  std::string newProfileId();

 private:
  async::Future<void> load(std::uint64_t generation);
  // Stores `next` and then makes it the list.
  async::Future<void> store(std::vector<DbConnectionProfile> next);
  async::Future<void> storeAdded(DbConnectionProfile profile);
  async::Future<void> storeUpdated(DbConnectionProfile profile);
  async::Future<void> storeUsed(std::string id);
  async::Future<void> storeRemoved(std::string id);
  DbConnectionProfile::Time now();

  std::uint64_t buildGeneration_ = 0;
  SerialSteps steps_;
  std::int64_t lastIssuedId_ = 0;
};

extern torvane::state::NotifierProvider<DbProfilesNotifier> dbProfilesProvider;

// The clients the native core finds installed for one database type, asked once per run; empty
// when it cannot tell.
using AvailableClientsFamily =
    torvane::state::Family<torvane::state::FutureProvider<std::vector<DbClientType>>, DatabaseType>;
extern const AvailableClientsFamily availableClientsForDbProvider;

}  // namespace torvane::app::state
