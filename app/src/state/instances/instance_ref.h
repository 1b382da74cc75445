// One VM, named by its project, zone and name: what screens and holders pass around to say which
// VM they work on. Its key identifies the VM across projects.
#pragma once

#include <functional>
#include <string>

namespace torvane::app::state {

struct InstanceRef {
  std::string projectId;
  std::string zone;
  std::string name;

  // Project id, zone and name joined by ":", exactly as given (no escaping).
  std::string key() const { return projectId + ":" + zone + ":" + name; }

  bool operator==(const InstanceRef&) const = default;
};

}  // namespace torvane::app::state

template <>
struct std::hash<torvane::app::state::InstanceRef> {
  size_t operator()(const torvane::app::state::InstanceRef& ref) const {
    return std::hash<std::string>{}(ref.key());
  }
};
