// The work area beside the resource tree: the open workspace tabs, or a hint while there is none.
#pragma once

#include <gtkmm/box.h>

#include "platform/state/provider_container.h"

namespace torvane::app {

class WorkspacePanel : public Gtk::Box {
 public:
  explicit WorkspacePanel(state::ProviderContainer& container);
};

}  // namespace torvane::app
