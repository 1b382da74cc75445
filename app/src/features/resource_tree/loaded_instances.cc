/*
 * Builds the shared load once, keeping each instance's key, status line and lower-cased search
 * texts at the same index as the instance, and filters it by index for each search. The
 * constructor fills a mutable Load and only then hands it to the const shared pointer that copies
 * share.
 */
#include "app/src/features/resource_tree/loaded_instances.h"

#include <algorithm>

#include "app/src/features/common/instance_status_word.h"
#include "app/src/features/common/lower_cased.h"
#include "app/src/state/instances/instance_status.h"

namespace torvane::app::features::resource_tree {

namespace {

// A "STOPPED" chip also lets through every status that isStoppedStatus accepts, not only the exact
// word.
bool passesStatus(const std::string& statusFilter, const std::string& status) {
  return statusFilter == kAllStatuses || status == statusFilter ||
         (statusFilter == "STOPPED" && state::isStoppedStatus(status));
}

}  // namespace

LoadedInstances::LoadedInstances(std::vector<state::ProjectAwareInstance> instances) {
  auto load = std::make_shared<Load>();
  load->instances = std::move(instances);
  load->searchedTexts.reserve(load->instances.size());
  for (const state::ProjectAwareInstance& candidate : load->instances) {
    load->keys.add(candidate.uniqueKey());
    load->statusLines.add(common::instanceStatusWord(candidate.instance.status) +
                          std::string(kRowSeparator) + candidate.instance.machineType);
    std::vector<std::string>& texts = load->searchedTexts.emplace_back();
    texts.push_back(common::lowerCased(candidate.instance.name));
    if (!candidate.instance.labels) continue;
    for (const auto& [key, value] : *candidate.instance.labels) {
      texts.push_back(common::lowerCased(key));
      texts.push_back(common::lowerCased(value));
    }
  }
  // Each close adds the end offset, so at(i) for the last instance has a following start to
  // measure against.
  load->keys.close();
  load->statusLines.close();
  load_ = std::move(load);
}

std::vector<std::size_t> LoadedInstances::matching(const InstanceFilter& filter) const {
  // Lower-cased once per call, as the stored texts already are, so a search for "Web" finds an
  // instance named web-1.
  const std::string query = common::lowerCased(filter.searchText);
  std::vector<std::size_t> matches;
  matches.reserve(size());
  for (std::size_t index = 0; index < size(); ++index) {
    const state::ProjectAwareInstance& candidate = load_->instances[index];
    if (filter.projectFilter && *filter.projectFilter != candidate.projectId) continue;
    if (!passesStatus(filter.statusFilter, candidate.instance.status)) continue;
    const std::vector<std::string>& texts = load_->searchedTexts[index];
    // An empty query keeps every instance that passed the project and status filters; otherwise a
    // substring of the name or of any label key or value is enough.
    if (query.empty() || std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
          return text.find(query) != std::string::npos;
        })) {
      matches.push_back(index);
    }
  }
  return matches;
}

}  // namespace torvane::app::features::resource_tree
