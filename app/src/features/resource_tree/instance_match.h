// Which instances the resource tree shows for the search text, status chip and project filter.
#pragma once

#include <cstddef>
#include <memory>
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

// The loaded instances with the texts a search looks at lower-cased once, so that a keystroke
// only compares.
class SearchableInstances {
 public:
  SearchableInstances() : SearchableInstances(std::vector<ProjectAwareInstance>()) {}
  explicit SearchableInstances(std::vector<ProjectAwareInstance> instances);

  const std::shared_ptr<const std::vector<ProjectAwareInstance>>& instances() const {
    return instances_;
  }
  std::size_t size() const { return instances_->size(); }

  // The places of the matching instances, in order.
  std::vector<std::size_t> matching(const InstanceFilter& filter) const;

 private:
  std::shared_ptr<const std::vector<ProjectAwareInstance>> instances_;
  // Per instance: its name, then each label's key and value, lower-cased.
  std::vector<std::vector<std::string>> searchedTexts_;
};

}  // namespace torvane::app
