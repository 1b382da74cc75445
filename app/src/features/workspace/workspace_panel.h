// The work area beside the resource tree: the tab strip over the body of the active tab, or a hint
// while there is no tab. Every body is built when its session is added and kept, shown or not,
// until the session closes or the panel goes.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <gtkmm/stack.h>

#include <map>
#include <memory>
#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/features/workspace/strip/tab_strip.h"
#include "app/src/features/workspace/tab_body.h"
#include "app/src/state/workspace/workspace_state.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/window_keys.h"

namespace torvane::app::features::workspace {

// Named "workspace-panel": the hint "workspace-empty" without tabs, otherwise the strip
// "workspace-tabs", a divider and the bodies in "workspace-body", one page "body-<id>" each.
// The tab keys (tab_keys.h) work anywhere in its window, a terminal included: Ctrl+Shift+W closes
// the current tab as its close button does.
class WorkspacePanel : public Gtk::Box {
 public:
  explicit WorkspacePanel(ScreenContext context);
  ~WorkspacePanel() override;

  // The body of a session, or nullptr; for tests.
  TabBody* bodyOf(const std::string& sessionId);
  TabStrip* strip() { return strip_.get(); }

 private:
  // Seen by the window before its focused widget, so that a terminal does not take the key.
  bool onWindowKey(GdkEventKey* event);
  // The tab `offset` places from the active one, round the strip's ends.
  void focusBeside(const state::WorkspaceState& workspace, int offset);
  void render(const state::WorkspaceState& workspace);
  void showHint();
  void syncBodies(const state::WorkspaceState& workspace);

  ScreenContext context_;
  Gtk::Label hint_;
  Gtk::Box layout_;
  std::unique_ptr<TabStrip> strip_;
  Gtk::Separator divider_;
  Gtk::Stack bodies_;
  std::map<std::string, std::unique_ptr<TabBody>> bodyOf_;
  ui::AliveFlag alive_;
  torvane::state::Subscription workspaceSubscription_;
  torvane::state::Subscription projectsSubscription_;
  ui::WindowKeys windowKeys_;
};

}  // namespace torvane::app::features::workspace
