#include "app/src/features/resource_tree/loaded_instances.h"

#include <algorithm>

#include "app/src/features/common/lower_cased.h"
#include "app/src/features/gcloud_provider/instance_status.h"

namespace torvane::app {

namespace {

bool passesStatus(const std::string& statusFilter, const std::string& status) {
  return statusFilter == kAllStatuses || status == statusFilter ||
         (statusFilter == "STOPPED" && isStoppedStatus(status));
}

}  // namespace

LoadedInstances::LoadedInstances(std::vector<ProjectAwareInstance> instances)
    : instances_(std::make_shared<const std::vector<ProjectAwareInstance>>(std::move(instances))) {
  keyStarts_.reserve(instances_->size() + 1);
  searchedTexts_.reserve(instances_->size());
  for (const ProjectAwareInstance& candidate : *instances_) {
    keyStarts_.push_back(keys_.size());
    keys_ += candidate.uniqueKey();
    std::vector<std::string>& texts = searchedTexts_.emplace_back();
    texts.push_back(lowerCased(candidate.instance.name));
    if (!candidate.instance.labels) continue;
    for (const auto& [key, value] : *candidate.instance.labels) {
      texts.push_back(lowerCased(key));
      texts.push_back(lowerCased(value));
    }
  }
  keyStarts_.push_back(keys_.size());
}

std::vector<std::size_t> LoadedInstances::matching(const InstanceFilter& filter) const {
  const std::string query = lowerCased(filter.searchText);
  std::vector<std::size_t> matches;
  matches.reserve(instances_->size());
  for (std::size_t index = 0; index < instances_->size(); ++index) {
    const ProjectAwareInstance& candidate = (*instances_)[index];
    if (filter.projectFilter && *filter.projectFilter != candidate.projectId) continue;
    if (!passesStatus(filter.statusFilter, candidate.instance.status)) continue;
    const std::vector<std::string>& texts = searchedTexts_[index];
    if (query.empty() || std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
          return text.find(query) != std::string::npos;
        })) {
      matches.push_back(index);
    }
  }
  return matches;
}

}  // namespace torvane::app
