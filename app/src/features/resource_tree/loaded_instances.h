// The instances the resource tree can show, with what every keystroke needs of them made once,
// and which of them it shows for the search text, status chip and project filter.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/state/instances/project_aware_instance.h"

namespace torvane::app::features::resource_tree {

inline constexpr std::string_view kAllStatuses = "All";

struct InstanceFilter {
  std::string searchText;
  // "All", or a status the instance must carry exactly.
  std::string statusFilter = std::string(kAllStatuses);
  // None shows every project.
  std::optional<std::string> projectFilter;
};

// What stands between the parts of a row's line, e.g. status and machine type.
inline constexpr std::string_view kRowSeparator = " • ";

// A cheap handle: copies share one load, and its texts live as long as any copy does.
class LoadedInstances {
 public:
  LoadedInstances() : LoadedInstances(std::vector<state::ProjectAwareInstance>()) {}
  explicit LoadedInstances(std::vector<state::ProjectAwareInstance> instances);

  std::size_t size() const { return load_->instances.size(); }
  const state::ProjectAwareInstance& operator[](std::size_t index) const {
    return load_->instances[index];
  }
  // The instance's uniqueKey().
  std::string_view key(std::size_t index) const { return load_->keys.at(index); }
  // Its status and machine type, as its row shows them under its name, in the language active when
  // the load was made.
  std::string_view statusLine(std::size_t index) const { return load_->statusLines.at(index); }
  // Whether both handles are of one load.
  bool sameLoad(const LoadedInstances& other) const { return load_ == other.load_; }

  // The places of the matching instances, in order.
  std::vector<std::size_t> matching(const InstanceFilter& filter) const;

 private:
  // Texts of all instances in one buffer: a row copies a view of it, not the text.
  class TextRun {
   public:
    void add(std::string_view text) {
      starts_.push_back(buffer_.size());
      buffer_ += text;
    }
    void close() { starts_.push_back(buffer_.size()); }
    std::string_view at(std::size_t index) const {
      return std::string_view(buffer_).substr(starts_[index], starts_[index + 1] - starts_[index]);
    }

   private:
    std::string buffer_;
    std::vector<std::size_t> starts_;
  };

  struct Load {
    std::vector<state::ProjectAwareInstance> instances;
    TextRun keys;
    TextRun statusLines;
    // Per instance: its name, then each label's key and value, lower-cased.
    std::vector<std::vector<std::string>> searchedTexts;
  };

  std::shared_ptr<const Load> load_;
};

}  // namespace torvane::app::features::resource_tree
