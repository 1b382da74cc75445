// The dashboard's working area: the resource tree beside the workspace, parted by a divider the
// user drags (or moves with F8 and the arrow keys) to widen the tree; the width is kept. F6 and
// Shift+F6 take the keyboard from one side to the other, from a terminal too: to the tree's rows,
// and back to where it was in the workspace.
#pragma once

#include <gtkmm/paned.h>

#include <string>

#include "app/src/features/screen_context.h"
#include "platform/async/clock.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/window_keys.h"

namespace torvane::app::features::resource_tree {
class ResourceTree;
}  // namespace torvane::app::features::resource_tree

namespace torvane::app::features::workspace {
class WorkspacePanel;
}  // namespace torvane::app::features::workspace

namespace torvane::app::features::dashboard {

class WorkingArea : public Gtk::Paned {
 public:
  // The tree is never narrower than this, which is also its width until the user moves the
  // divider.
  static constexpr int kTreeWidth = 300;

  explicit WorkingArea(ScreenContext context);

 private:
  void keepWidth();
  bool onWindowKey(GdkEventKey* event);
  void focusTree();
  void focusWorkspace();

  ScreenContext context_;
  async::Timer save_;
  resource_tree::ResourceTree* tree_;
  workspace::WorkspacePanel* workspace_;
  // Where the keyboard was in the workspace when F6 took it to the tree.
  Gtk::Widget* leftInWorkspace_ = nullptr;
  ui::AliveToken leftAlive_;
  std::string leftName_;
  bool startFocused_ = false;
  ui::WindowKeys windowKeys_;
};

}  // namespace torvane::app::features::dashboard
