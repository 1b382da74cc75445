// Which instances the resource tree shows for the search text, status chip and project filter.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/features/gcloud_provider/project_aware_instance.h"

namespace torvane::app {

inline constexpr std::string_view kAllStatuses = "All";

struct InstanceFilter {
  std::string searchText;
  // "All", or a status the instance must carry exactly.
  std::string statusFilter = std::string(kAllStatuses);
  // None shows every project.
  std::optional<std::string> projectFilter;
};

// Matches one instance against a filter whose search text is already lower-cased.
class InstanceMatcher {
 public:
  explicit InstanceMatcher(const InstanceFilter& filter);
  bool matches(const ProjectAwareInstance& instance) const;

 private:
  std::string query_;
  std::string statusFilter_;
  std::optional<std::string> projectFilter_;
};

// The matching instances, in their given order.
std::vector<ProjectAwareInstance> filterInstances(const std::vector<ProjectAwareInstance>& all,
                                                  const InstanceFilter& filter);

}  // namespace torvane::app
