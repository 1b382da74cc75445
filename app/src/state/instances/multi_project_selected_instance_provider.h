// The instance selected in the resource tree or the history dialog; not stored.
#pragma once

#include <optional>

#include "app/src/state/instances/project_aware_instance.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

// Values compare by instance key, so selecting a refreshed record of the selected instance
// tells nobody.
class MultiProjectSelectedInstanceNotifier
    : public torvane::state::Notifier<std::optional<ProjectAwareInstance>> {
 public:
  std::optional<ProjectAwareInstance> build() override { return std::nullopt; }

  void select(ProjectAwareInstance instance) { setState(std::move(instance)); }
  void clear() { setState(std::nullopt); }
};

extern torvane::state::NotifierProvider<MultiProjectSelectedInstanceNotifier>
    multiProjectSelectedInstanceProvider;

}  // namespace torvane::app::state
