/*
 * Decides which instances pass the resource tree's filter. InstanceMatcher lower-cases the search
 * text once when it is built. `matches` then checks the project, then the status, then the text
 * against the name and each label's key and value. `filterInstances` runs one matcher over a list
 * and keeps the matching instances in their order.
 */
#include "app/src/features/resource_tree/instance_match.h"

#include <algorithm>

#include "app/src/features/common/lower_cased.h"
#include "app/src/features/gcloud_provider/instance_status.h"

namespace torvane::app {

namespace {

bool containsLowerCased(std::string_view text, std::string_view query) {
  // An empty query matches any text, so an instance without labels still passes when nothing is
  // searched, because its name matches first.
  if (query.empty()) return true;
  // The query was lower-cased in the constructor, so only the text needs lowering here.
  return lowerCased(text).find(query) != std::string::npos;
}

}  // namespace

InstanceMatcher::InstanceMatcher(const InstanceFilter& filter)
    : query_(lowerCased(filter.searchText)),
      statusFilter_(filter.statusFilter),
      projectFilter_(filter.projectFilter) {}

bool InstanceMatcher::matches(const ProjectAwareInstance& candidate) const {
  if (projectFilter_ && *projectFilter_ != candidate.projectId) return false;
  const GcpInstance& instance = candidate.instance;
  // The "STOPPED" chip also takes every status `isStoppedStatus` counts as stopped; any other chip
  // needs an exact match.
  if (statusFilter_ != kAllStatuses && instance.status != statusFilter_ &&
      !(statusFilter_ == "STOPPED" && isStoppedStatus(instance.status))) {
    return false;
  }
  if (containsLowerCased(instance.name, query_)) return true;
  if (!instance.labels) return false;
  return std::any_of(instance.labels->begin(), instance.labels->end(), [this](const auto& label) {
    return containsLowerCased(label.first, query_) || containsLowerCased(label.second, query_);
  });
}

std::vector<ProjectAwareInstance> filterInstances(const std::vector<ProjectAwareInstance>& all,
                                                  const InstanceFilter& filter) {
  const InstanceMatcher matcher(filter);
  std::vector<ProjectAwareInstance> matching;
  // Reserving the full size covers the case where every instance matches.
  matching.reserve(all.size());
  for (const ProjectAwareInstance& instance : all) {
    if (matcher.matches(instance)) matching.push_back(instance);
  }
  return matching;
}

}  // namespace torvane::app
