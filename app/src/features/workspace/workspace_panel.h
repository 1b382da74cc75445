// The work area beside the resource tree: the open workspace tabs, or a hint while there is none.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/separator.h>

#include <memory>

#include "app/src/features/workspace/workspace_state.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"

namespace torvane::app {

// Named "workspace-panel": the hint "workspace-empty" without tabs, otherwise the tab strip
// "workspace-tabs" (one "workspace-tab" button per session, the active one with the style class
// "active-tab"), a divider and the body.
class WorkspacePanel : public Gtk::Box {
 public:
  explicit WorkspacePanel(state::ProviderContainer& container);

 private:
  void render(const WorkspaceState& workspace);

  state::ProviderContainer& container_;
  std::unique_ptr<Gtk::Widget> shown_;
  ui::AliveToken alive_;
  state::Subscription workspaceSubscription_;
};

}  // namespace torvane::app
