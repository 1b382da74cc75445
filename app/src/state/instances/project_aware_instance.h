// An instance together with its project. Its key identifies the instance across projects.
#pragma once

#include <functional>
#include <string>

#include "app/src/state/instances/instance_ref.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app::state {

struct ProjectAwareInstance {
  std::string projectId;
  GcpInstance instance;

  InstanceRef ref() const { return InstanceRef{projectId, instance.zone, instance.name}; }
  // The instance key: project id, zone and name joined by ":", exactly as delivered.
  std::string uniqueKey() const { return ref().key(); }

  // Equality and hash follow the key alone.
  bool operator==(const ProjectAwareInstance& other) const {
    return uniqueKey() == other.uniqueKey();
  }
};

}  // namespace torvane::app::state

template <>
struct std::hash<torvane::app::state::ProjectAwareInstance> {
  size_t operator()(const torvane::app::state::ProjectAwareInstance& i) const {
    return std::hash<std::string>{}(i.uniqueKey());
  }
};
