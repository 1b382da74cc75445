/*
 * Reads, saves and clears RDP credentials stored under an instance key, with a fallback to an
 * entry under the bare VM name. readRdpCredentials tries the key first and reads the name entry
 * only when onlyListedOfItsName finds no other known VM with that name. The returned fromBareName
 * flag is then passed to save or clear, which remove the name entry after acting on the key entry.
 */
#include "app/src/state/instances/rdp_credentials.h"

#include <set>
#include <utility>

#include "app/src/state/common/app_state_services.h"
#include "app/src/state/instances/manual_instances_notifier.h"
#include "app/src/state/projects/multi_project_notifier.h"

namespace torvane::app::state {
namespace {

// An entry with none of the three values set counts as no entry.
bool holdsAny(const services::RdpCredentials& credentials) {
  return credentials.username || credentials.password || credentials.domain;
}

// Whether the bare name's entry can only be this VM's: it is the one listed VM of that name, and
// no selected project's list is still unknown (loading or failed) and may hold another.
bool onlyListedOfItsName(torvane::state::ProviderContainer& container, const InstanceRef& vm) {
  const MultiProjectState& projects = container.read(multiProjectProvider);
  // A loading or failed project might hold a namesake, so the bare name is not trusted.
  if (projects.hasLoadingProjects() || !projects.projectsWithError().empty()) return false;
  std::set<std::string> namesakes;
  // Keys go into a set, so a VM that is both listed and added by hand counts once. For example,
  // "web" in p1/zone-a listed and added gives one key, while a second "web" in p2 gives two, and
  // the answer is false.
  for (const ProjectAwareInstance& listed : projects.allInstances()) {
    if (listed.instance.name == vm.name) namesakes.insert(listed.uniqueKey());
  }
  for (const ManualInstance& added : container.read(manualInstancesProvider)) {
    const InstanceRef ref{added.projectId, added.instance.zone, added.instance.name};
    if (ref.name == vm.name) namesakes.insert(ref.key());
  }
  // The single namesake must be this VM itself.
  return namesakes.size() == 1 && namesakes.count(vm.key()) == 1;
}

}  // namespace

async::Future<InstanceRdpCredentials> readRdpCredentials(
    torvane::state::ProviderContainer& container, InstanceRef vm) {
  services::StorageService& storage = appStateServices().storage();
  InstanceRdpCredentials read;
  read.credentials = co_await storage.getRdpCredentials(vm.key());
  // A key entry with any value wins, and the bare name is then not read.
  if (holdsAny(read.credentials) || !onlyListedOfItsName(container, vm)) co_return read;
  services::RdpCredentials bare = co_await storage.getRdpCredentials(vm.name);
  // An empty name entry leaves the key's empty result with fromBareName false.
  if (!holdsAny(bare)) co_return read;
  read.credentials = std::move(bare);
  read.fromBareName = true;
  co_return read;
}

async::Future<void> saveRdpCredentials(InstanceRef vm, InstanceRdpCredentials read,
                                       std::string username, std::string password,
                                       std::string domain) {
  services::StorageService& storage = appStateServices().storage();
  co_await storage.saveRdpCredentials(std::move(domain), vm.key(), std::move(password),
                                      std::move(username));
  // Reached only after the save's co_await returned; a throwing save skips this.
  if (read.fromBareName) co_await storage.clearRdpCredentials(vm.name);
}

async::Future<void> clearRdpCredentials(InstanceRef vm, InstanceRdpCredentials read) {
  services::StorageService& storage = appStateServices().storage();
  co_await storage.clearRdpCredentials(vm.key());
  // As in saving, the name entry is cleared only after the key's clear returned.
  if (read.fromBareName) co_await storage.clearRdpCredentials(vm.name);
}

}  // namespace torvane::app::state
