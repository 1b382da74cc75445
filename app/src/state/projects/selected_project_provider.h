// The one project of the single-project version, as it was stored.
#pragma once

#include <optional>
#include <string>

#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

// Read from the store when built; nothing changes it afterwards.
class SelectedProjectNotifier : public torvane::state::Notifier<std::optional<std::string>> {
 public:
  std::optional<std::string> build() override;
};

extern torvane::state::NotifierProvider<SelectedProjectNotifier> selectedProjectProvider;

}  // namespace torvane::app::state
