// The instances the resource tree can show, with what every keystroke needs of them made once,
// and which of them it shows for the search text, status chip and project filter.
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

class LoadedInstances {
 public:
  LoadedInstances() : LoadedInstances(std::vector<ProjectAwareInstance>()) {}
  explicit LoadedInstances(std::vector<ProjectAwareInstance> instances);

  const std::shared_ptr<const std::vector<ProjectAwareInstance>>& instances() const {
    return instances_;
  }
  std::size_t size() const { return instances_->size(); }
  const ProjectAwareInstance& operator[](std::size_t index) const { return (*instances_)[index]; }
  // The instance's uniqueKey().
  std::string_view key(std::size_t index) const {
    return std::string_view(keys_).substr(keyStarts_[index],
                                          keyStarts_[index + 1] - keyStarts_[index]);
  }

  // The places of the matching instances, in order.
  std::vector<std::size_t> matching(const InstanceFilter& filter) const;

 private:
  std::shared_ptr<const std::vector<ProjectAwareInstance>> instances_;
  std::string keys_;
  std::vector<std::size_t> keyStarts_;
  // Per instance: its name, then each label's key and value, lower-cased.
  std::vector<std::vector<std::string>> searchedTexts_;
};

}  // namespace torvane::app
