/*
 * Keeps the selected projects, each project's instance listing and a refreshing flag, and stores
 * the selection and a per-account project list. Every listing runs through
 * loadInstancesForProject, which publishes a loaded or failed state for the project and then fills
 * machine type sizes in the background; loadAll runs these listings side by side. Late results are
 * dropped by the stillWanted check, which compares the build generation and a per-project epoch
 * that dropFromSelection bumps whenever a project leaves. Selection writes go through
 * storedOrRestored, which puts the stored selection back when a write fails.
 */
#include "app/src/state/projects/multi_project_notifier.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/services/project_id.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/accounts/gcloud_status_provider.h"
#include "app/src/state/common/app_state_services.h"
#include "app/src/state/instances/machine_type_sizes.h"
#include "platform/async/failure.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::state {

namespace {

// Replaces the account's entry in its place, or appends one.
void setAccountEntry(services::AccountProjects& accounts, const std::string& account,
                     std::vector<std::string> projectIds) {
  // An existing entry keeps its position in the list.
  for (auto& entry : accounts) {
    if (entry.first == account) {
      entry.second = std::move(projectIds);
      return;
    }
  }
  accounts.emplace_back(account, std::move(projectIds));
}

services::StorageService& storage() {
  return appStateServices().storage();
}

}  // namespace

torvane::state::NotifierProvider<MultiProjectNotifier> multiProjectProvider("multiProjectProvider");

MultiProjectState MultiProjectNotifier::build() {
  // Bumped here so that a load from an earlier build stops after its migration await.
  ++buildGeneration_;
  async::spawn(loadSelectedProjects(), "project selection load");
  return MultiProjectState{};
}

async::Future<void> MultiProjectNotifier::loadSelectedProjects() {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  const std::uint64_t generation = buildGeneration_;
  // The migration finishes before the selection is read; a rebuild during it ends this load.
  co_await storage().migrateToMultiProject();
  if (generation != buildGeneration_) co_return;
  const std::vector<std::string> stored = storage().getSelectedProjects();
  // With nothing stored, the state stays empty and isRefreshing stays false.
  if (stored.empty()) co_return;
  MultiProjectState loaded = state();
  loaded.selectedProjectIds = stored;
  // Refreshing from now on: until the listings start, the shown projects are on their way, not
  // empty.
  loaded.isRefreshing = true;
  setState(std::move(loaded));
  // The listings start beside the check, which takes CLI runs of its own; a failed check
  // withdraws them.
  sys::debugLog("🔄 Refreshing " + std::to_string(stored.size()) + " projects in parallel...");
  // Started before the check is awaited, so the check and the listings run at once.
  async::Future<void> listings = loadAll(stored);
  bool authenticated = false;
  try {
    // A throwing check counts as not authenticated.
    authenticated = co_await bridge::checkGcloudAuth();
  } catch (...) {
    sys::debugLog("Error checking authentication during project load: " +
                  async::printedForm(std::current_exception()));
  }
  // Only the current build withdraws. The bumped epochs make listings that end later drop their
  // results, and listOnceSignedIn lists again after a sign-in.
  if (generation == buildGeneration_ && !authenticated) {
    withdrawListings(stored);
    listOnceSignedIn();
    sys::debugLog("User not authenticated - skipping instance refresh. Projects loaded: " +
                  std::to_string(stored.size()));
  }
  // The listings are still awaited; when unauthenticated, withdrawListings has already cleared
  // isRefreshing.
  co_await listings;
  if (generation != buildGeneration_ || !authenticated) co_return;
  setRefreshing(false);
  sys::debugLog("✓ All projects refreshed");
}

async::Future<void> MultiProjectNotifier::refreshAllProjects() {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  const std::vector<std::string> selection = state().selectedProjectIds;
  if (selection.empty()) co_return;
  setRefreshing(true);
  sys::debugLog("🔄 Refreshing " + std::to_string(selection.size()) + " projects in parallel...");
  co_await loadAll(selection);
  setRefreshing(false);
  sys::debugLog("✓ All projects refreshed");
}

async::Future<void> MultiProjectNotifier::refreshQuietly() {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  const std::vector<std::string> selection = state().selectedProjectIds;
  if (selection.empty()) co_return;
  // Old rows stay visible while reloading, and isRefreshing is not touched.
  co_await loadAll(selection, Shown::keptWhileLoading);
}

async::Future<void> MultiProjectNotifier::refreshInstance(std::string projectId, std::string zone,
                                                          std::string instanceName) {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  // Does nothing unless the state reports the VM as known.
  if (!state().listedInstance(projectId, zone, instanceName).known) co_return;
  // Captured before the read, so a removal or rebuild during the read drops the result.
  const std::function<bool()> stillWanted = loadStillWanted(projectId);
  std::optional<GcpInstance> fresh;
  try {
    fresh = co_await bridge::getInstanceGcloud(projectId, zone, instanceName);
  } catch (...) {
    sys::debugLog("Error reading instance " + instanceName + " of " + projectId + ": " +
                  async::printedForm(std::current_exception()));
  }
  if (!stillWanted()) co_return;
  const ListedInstance listed = state().listedInstance(projectId, zone, instanceName);
  if (!listed.known) co_return;
  // The record is swapped only when the read returned the same zone and name and a listed record
  // exists; otherwise the full listing decides.
  if (fresh && listed.record && fresh->zone == zone && fresh->name == instanceName) {
    std::vector<GcpInstance> instances = state().projectStates.find(projectId)->instances;
    for (GcpInstance& instance : instances) {
      // Each entry with that zone and name gets the fresh record.
      if (instance.zone == zone && instance.name == instanceName) instance = *fresh;
    }
    MultiProjectState next = state();
    next.projectStates =
        next.projectStates.with(projectId, ProjectLoadState::loaded(std::move(instances)));
    setState(std::move(next));
    co_return;
  }
  // Gone, or not in the list yet: the project's own listing says where it stands.
  co_await loadInstancesForProject(projectId, Shown::keptWhileLoading);
}

async::Future<void> MultiProjectNotifier::loadAll(std::vector<std::string> projectIds,
                                                  Shown shown) {
  std::vector<async::Future<void>> loads;
  loads.reserve(projectIds.size());
  // Every project's load starts before any is awaited, so they run in parallel.
  for (const std::string& id : projectIds) loads.push_back(loadInstancesForProject(id, shown));
  co_await async::whenAll(std::move(loads));
}

std::function<bool()> MultiProjectNotifier::loadStillWanted(const std::string& projectId) {
  const std::uint64_t generation = buildGeneration_;
  // operator[] starts an unseen project at epoch 0.
  const std::uint64_t epoch = selectionEpochs_[projectId];
  // A late result is dropped when the project left the selection or the holder was rebuilt.
  return [this, generation, epoch, projectId] {
    return generation == buildGeneration_ && epoch == selectionEpochs_[projectId] &&
           state().isSelected(projectId);
  };
}

async::Future<void> MultiProjectNotifier::loadInstancesForProject(std::string projectId,
                                                                  Shown shown) {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  const std::function<bool()> stillWanted = loadStillWanted(projectId);
  // A project removed while its add was still storing is not loaded.
  if (!stillWanted()) co_return;
  // In emptied mode, the project shows as loading and its old rows disappear; in kept mode they
  // stay until the outcome replaces them.
  if (shown == Shown::emptiedWhileLoading) {
    MultiProjectState loading = state();
    loading.projectStates = loading.projectStates.with(projectId, ProjectLoadState::loading());
    setState(std::move(loading));
  }
  std::optional<ProjectLoadState> outcome;
  try {
    const wire::List<GcpInstance> listed = co_await bridge::listInstances(projectId);
    // A null list counts as no instances.
    std::vector<GcpInstance> instances = listed ? *listed : std::vector<GcpInstance>{};
    sys::debugLog("Loaded " + std::to_string(instances.size()) + " instances for project " +
                  projectId);
    outcome = ProjectLoadState::loaded(std::move(instances));
  } catch (...) {
    const std::string printed = async::printedForm(std::current_exception());
    sys::debugLog("Error loading instances for " + projectId + ": " + printed);
    // The failure is kept as printed text in the project's state.
    outcome = ProjectLoadState::failed(printed);
  }
  if (!stillWanted()) co_return;
  MultiProjectState next = state();
  next.projectStates = next.projectStates.with(projectId, std::move(*outcome));
  setState(std::move(next));
  // The listing has ended here: the sizes come when they come, and hold no refresh's end.
  async::spawn(fillMachineTypeSizes(projectId, stillWanted), "machine type sizes");
}

async::Future<void> MultiProjectNotifier::fillMachineTypeSizes(std::string projectId,
                                                               std::function<bool()> stillWanted) {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  const ProjectLoadState* listed = state().projectStates.find(projectId);
  // Sizes are looked up only for a loaded list without an error.
  if (!listed || listed->isLoading || listed->error) co_return;
  const std::vector<MachineTypeSize> sizes =
      co_await missingMachineTypeSizes(ref().clock(), projectId, listed->instances);
  if (sizes.empty() || !stillWanted()) co_return;
  // The sizes go into whatever list is shown by now: a type's size does not change.
  const ProjectLoadState* shown = state().projectStates.find(projectId);
  // Checked again because the state may have changed during a lookup that can last up to
  // kMachineTypeSizesBound.
  if (!shown || shown->isLoading || shown->error) co_return;
  MultiProjectState next = state();
  next.projectStates = next.projectStates.with(
      projectId, ProjectLoadState::loaded(withMachineTypeSizes(shown->instances, sizes)));
  setState(std::move(next));
}

async::Future<void> MultiProjectNotifier::addProject(std::string projectId) {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  // An invalid id is logged and ignored, and nothing is stored.
  if (!services::isValidProjectId(projectId)) {
    sys::debugLog("Invalid project ID: " + projectId);
    co_return;
  }
  if (state().isSelected(projectId)) co_return;
  if (state().selectedProjectIds.size() >= kMaxProjects) {
    sys::debugLog("Project limit reached (10 max)");
    co_return;
  }
  MultiProjectState next = state();
  next.selectedProjectIds.push_back(projectId);
  const std::vector<std::string> selection = next.selectedProjectIds;
  // Shown before the write; a failed write restores the stored selection and rethrows, so the
  // account sync and the listing do not run.
  setState(std::move(next));
  co_await storedOrRestored(storage().saveSelectedProjects(selection));
  co_await syncProjectsToActiveAccount(selection);
  co_await loadInstancesForProject(projectId);
}

async::Future<void> MultiProjectNotifier::removeProject(std::string projectId) {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  MultiProjectState next = state();
  std::erase(next.selectedProjectIds, projectId);
  next.projectStates = next.projectStates.without(projectId);
  const std::vector<std::string> selection = next.selectedProjectIds;
  // Bumping the epoch drops any listing of this project still in flight.
  dropFromSelection({projectId});
  setState(std::move(next));
  co_await storedOrRestored(storage().saveSelectedProjects(selection));
  co_await syncProjectsToActiveAccount(selection);
}

async::Future<void> MultiProjectNotifier::toggleProject(std::string projectId) {
  if (state().isSelected(projectId)) return removeProject(std::move(projectId));
  return addProject(std::move(projectId));
}

async::Future<void> MultiProjectNotifier::clearAll() {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  // Every epoch is bumped before the state is reset, so no running listing can bring a project
  // back.
  dropFromSelection(state().selectedProjectIds);
  setState(MultiProjectState{});
  co_await storedOrRestored(storage().clearSelectedProjects());
}

async::Future<void> MultiProjectNotifier::saveProjectsForAccount(std::string account) {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  const std::vector<std::string> selection = state().selectedProjectIds;
  // An empty selection is never written for an account.
  if (selection.empty()) co_return;
  services::AccountProjects accounts = storage().getAccountProjects();
  setAccountEntry(accounts, account, selection);
  co_await storage().saveAccountProjects(std::move(accounts));
  sys::debugLog("💾 Saved " + std::to_string(selection.size()) + " projects for " + account);
}

async::Future<void> MultiProjectNotifier::switchToAccount(std::string account) {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  sys::debugLog("🔄 Switching workspace to account: " + account);
  std::vector<std::string> selection;
  // The last matching entry wins, and an unknown account gives an empty selection.
  for (const auto& [stored, projectIds] : storage().getAccountProjects()) {
    if (stored == account) selection = projectIds;
  }
  dropFromSelection(state().selectedProjectIds);
  // Starts with no listings and isRefreshing set until the loads end.
  setState(MultiProjectState{selection, ProjectStates{}, true});
  co_await storage().saveSelectedProjects(selection);
  if (!selection.empty()) co_await loadAll(selection);
  setRefreshing(false);
  sys::debugLog("✓ Workspace switched to " + account + " (" + std::to_string(selection.size()) +
                " projects)");
}

async::Future<void> MultiProjectNotifier::syncProjectsToActiveAccount(
    std::vector<std::string> selection) {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  // Failures here are swallowed, and the caller's add or remove goes on.
  try {
    const std::optional<std::string> active = ref().read(accountProvider).activeAccount;
    if (!active) co_return;
    services::AccountProjects accounts = storage().getAccountProjects();
    setAccountEntry(accounts, *active, std::move(selection));
    co_await storage().saveAccountProjects(std::move(accounts));
  } catch (...) {
    // The account map is a convenience: the selection itself is already stored.
  }
}

async::Future<void> MultiProjectNotifier::storedOrRestored(async::Future<void> write) {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  std::exception_ptr failure;
  try {
    co_await write;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  co_await restoreStoredSelection();
  // Rethrown after the restore, so the caller still sees the failed write.
  std::rethrow_exception(failure);
}

async::Future<void> MultiProjectNotifier::restoreStoredSelection() {
  const std::shared_ptr<MultiProjectNotifier> self = shared_from_this();
  const std::vector<std::string> stored = storage().getSelectedProjects();
  MultiProjectState next = state();
  std::vector<std::string> leaving;
  // Leaving means shown but not stored, and returning means stored but not shown. For example,
  // with [a, b, c] shown after a failed add of c and [a, b] stored, c leaves and nothing returns.
  for (const std::string& id : next.selectedProjectIds) {
    if (std::find(stored.begin(), stored.end(), id) == stored.end()) leaving.push_back(id);
  }
  std::vector<std::string> returning;
  for (const std::string& id : stored) {
    if (!next.isSelected(id)) returning.push_back(id);
  }
  dropFromSelection(leaving);
  for (const std::string& id : leaving) next.projectStates = next.projectStates.without(id);
  // The selection's order follows the store.
  next.selectedProjectIds = stored;
  setState(std::move(next));
  // Only the returning projects are listed again.
  co_await loadAll(std::move(returning));
}

void MultiProjectNotifier::withdrawListings(const std::vector<std::string>& projectIds) {
  // The projects stay selected; only their listings go, and their epochs are bumped.
  dropFromSelection(projectIds);
  MultiProjectState next = state();
  for (const std::string& id : projectIds) next.projectStates = next.projectStates.without(id);
  next.isRefreshing = false;
  setState(std::move(next));
}

void MultiProjectNotifier::listOnceSignedIn() {
  // `pending` makes the refresh run once, however often the status reports a signed-in user.
  auto pending = std::make_shared<bool>(true);
  ref().listen(gcloudStatusProvider,
               [this, pending](const torvane::state::AsyncValue<GcloudStatus>&,
                               const torvane::state::AsyncValue<GcloudStatus>& next) {
                 // An error or a not-yet-known status is ignored.
                 const GcloudStatus* known = next.hasError() ? nullptr : next.valueOrNull();
                 if (!*pending || !known || !known->authenticated) return;
                 *pending = false;
                 async::spawn(refreshAllProjects(), "listing after the sign-in");
               });
}

void MultiProjectNotifier::dropFromSelection(const std::vector<std::string>& projectIds) {
  // Any stillWanted check captured earlier for these projects now returns false.
  for (const std::string& id : projectIds) ++selectionEpochs_[id];
}

void MultiProjectNotifier::setRefreshing(bool refreshing) {
  MultiProjectState next = state();
  next.isRefreshing = refreshing;
  setState(std::move(next));
}

}  // namespace torvane::app::state
