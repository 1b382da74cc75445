#include "app/src/features/dashboard/working_area.h"

#include <gdk/gdkkeysyms.h>

#include <chrono>
#include <optional>

#include "app/src/features/resource_tree/resource_tree.h"
#include "app/src/features/workspace/workspace_panel.h"
#include "app/src/state/common/app_state_services.h"
#include "platform/ui/focus_keeper.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::dashboard {
namespace {

// A drag moves the divider many times; the width is saved once it has rested this long.
constexpr std::chrono::milliseconds kSaveAfter{500};

bool isPaneKey(const GdkEventKey& event) {
  const guint modifiers = ui::shortcutModifiers(event);
  return event.keyval == GDK_KEY_F6 && (modifiers == 0 || modifiers == GDK_SHIFT_MASK);
}

}  // namespace

WorkingArea::WorkingArea(ScreenContext context)
    : Gtk::Paned(Gtk::ORIENTATION_HORIZONTAL),
      context_(context),
      tree_(Gtk::manage(new resource_tree::ResourceTree(context))),
      workspace_(Gtk::manage(new workspace::WorkspacePanel(context))),
      windowKeys_(*this, [this](GdkEventKey* event) { return onWindowKey(event); }) {
  ui::named(*this, "working-area");
  tree_->set_size_request(kTreeWidth, -1);
  pack1(*tree_, false, false);
  pack2(*workspace_, true, false);
  const std::optional<int> kept = state::appStateServices().storage().getResourceTreeWidth();
  set_position(kept && *kept >= kTreeWidth ? *kept : kTreeWidth);
  // Once shown, the keyboard starts where the work does, not on whichever header icon the
  // window happened to focus first; a dialog open on top keeps it.
  signal_map().connect([this] {
    if (startFocused_ || context_.root.openDialogCount() > 0) return;
    startFocused_ = true;
    focusTree();
  });
  property_position().signal_changed().connect([this] {
    save_ = context_.container.clock().startTimer(
        kSaveAfter, [this] { keepWidth(); }, false);
  });
}

void WorkingArea::keepWidth() {
  services::StorageService& storage = state::appStateServices().storage();
  const int width = get_position();
  if (storage.getResourceTreeWidth() == width) return;
  async::spawn(storage.saveResourceTreeWidth(width), "keep the tree's width");
}

bool WorkingArea::onWindowKey(GdkEventKey* event) {
  // Not from under a dialog, nor while the dashboard is not on show.
  if (!isPaneKey(*event) || !get_mapped() || context_.root.openDialogCount() > 0) return false;
  // With two sides, either way round goes to the other one.
  if (ui::focusWithin(*tree_)) {
    focusWorkspace();
  } else {
    focusTree();
  }
  return true;
}

void WorkingArea::focusTree() {
  leftInWorkspace_ = ui::focusWithin(*workspace_);
  leftAlive_ = leftInWorkspace_ ? ui::aliveWhileExists(*leftInWorkspace_) : nullptr;
  leftName_ = ui::focusedNameWithin(*workspace_);
  resource_tree::InstanceTreeView& rows = tree_->treeView();
  if (rows.get_is_drawable()) {
    rows.grab_focus();
  } else {
    // No rows shown (a message in their place): the panel's first control.
    tree_->child_focus(Gtk::DIR_TAB_FORWARD);
  }
}

void WorkingArea::focusWorkspace() {
  if (ui::isAlive(leftAlive_) && leftInWorkspace_->get_is_drawable() &&
      leftInWorkspace_->is_ancestor(*workspace_)) {
    leftInWorkspace_->grab_focus();
    return;
  }
  // A screen rebuilt meanwhile has the control anew, under its name.
  if (ui::refocusByName(*workspace_, leftName_)) return;
  workspace_->child_focus(Gtk::DIR_TAB_FORWARD);
}

}  // namespace torvane::app::features::dashboard
