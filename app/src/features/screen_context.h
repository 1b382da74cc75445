// What a screen needs to show dialogs and snackbars and to reach the application's state: the
// root layer it lives in and the state container. Cheap to copy; both outlive every screen.
#pragma once

#include "platform/state/provider_container.h"
#include "platform/ui/root_layer.h"

namespace torvane::app::features {

struct ScreenContext {
  ui::RootLayer& root;
  torvane::state::ProviderContainer& container;
};

}  // namespace torvane::app::features
