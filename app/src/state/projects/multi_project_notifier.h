// The projects the user works with (at most 10) and their instances, loaded in parallel; the
// selection is stored, and kept per account.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/src/services/storage_service.h"
#include "app/src/state/projects/multi_project_state.h"
#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

// The operations fail only when the preference store fails; a selection the store did not take
// goes back to the stored one.
class MultiProjectNotifier : public torvane::state::Notifier<MultiProjectState>,
                             public std::enable_shared_from_this<MultiProjectNotifier> {
 public:
  static constexpr std::size_t kMaxProjects = services::StorageService::kMaxSelectedProjects;

  // The initial state; the stored selection is loaded in the background.
  MultiProjectState build() override;

  async::Future<void> refreshAllProjects();
  // Lists every selected project again while each keeps showing its instances until its new
  // list arrives (a failed listing shows its failure, as any load does).
  async::Future<void> refreshQuietly();
  // Reads the instance again and puts the new record in its place in its project's list; when
  // it cannot be read, or its project's list does not hold it, the project is listed again
  // quietly. A project that is not shown, or has no list yet, is left alone. Never fails.
  async::Future<void> refreshInstance(std::string projectId, std::string zone,
                                      std::string instanceName);
  async::Future<void> addProject(std::string projectId);
  async::Future<void> removeProject(std::string projectId);
  async::Future<void> toggleProject(std::string projectId);
  // Leaves the account-project map alone, so switching back restores the earlier selection.
  async::Future<void> clearAll();
  async::Future<void> saveProjectsForAccount(std::string account);
  async::Future<void> switchToAccount(std::string account);

 private:
  async::Future<void> loadSelectedProjects();
  enum class Shown { emptiedWhileLoading, keptWhileLoading };
  async::Future<void> loadInstancesForProject(std::string projectId,
                                              Shown shown = Shown::emptiedWhileLoading);
  async::Future<void> loadAll(std::vector<std::string> projectIds,
                              Shown shown = Shown::emptiedWhileLoading);
  // Puts in the sizes of the machine types the project's shown list lacks, once they come.
  async::Future<void> fillMachineTypeSizes(std::string projectId,
                                           std::function<bool()> stillWanted);
  // Loads of the projects begun so far write nothing, and what they wrote is gone.
  void withdrawListings(const std::vector<std::string>& projectIds);
  // The status may say signed in later without this holder being built again (a CLI found by
  // "Check Again" that holds an account): the selection is listed then, once.
  void listOnceSignedIn();
  // Whether a load of the project begun now may still write when it ends.
  std::function<bool()> loadStillWanted(const std::string& projectId);
  async::Future<void> syncProjectsToActiveAccount(std::vector<std::string> selection);
  // Completes as `write` of the selection does; when that fails, the selection goes back to the
  // stored one first.
  async::Future<void> storedOrRestored(async::Future<void> write);
  async::Future<void> restoreStoredSelection();
  // A project that leaves the selection gets a new epoch: loads begun before do not write.
  void dropFromSelection(const std::vector<std::string>& projectIds);
  void setRefreshing(bool refreshing);

  std::uint64_t buildGeneration_ = 0;
  std::unordered_map<std::string, std::uint64_t> selectionEpochs_;
};

extern torvane::state::NotifierProvider<MultiProjectNotifier> multiProjectProvider;

}  // namespace torvane::app::state
