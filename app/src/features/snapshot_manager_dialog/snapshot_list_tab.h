// The snapshot manager's first tab: the VM's snapshots as cards, or the state of their listing.
#pragma once

#include <gtkmm/box.h>

#include <memory>

#include "app/src/features/screen_context.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_actions.h"
#include "app/src/state/snapshots/snapshot_notifier.h"
#include "platform/state/subscription.h"
#include "platform/ui/deferred_render.h"

namespace torvane::app::features::snapshot_manager_dialog {

// Owns its current page through page_ and rebuilds it whole on each provider change or action
// notice. It is built after the context and VM it is given.
class SnapshotListTab : public Gtk::Box {
 public:
  SnapshotListTab(ScreenContext context, state::InstanceRef vm);
  ~SnapshotListTab() override;

 private:
  void render();
  Gtk::Widget& loadingView();
  Gtk::Widget& failureView(const std::string& failureText);
  Gtk::Widget& emptyView();
  Gtk::Widget& listView(const std::vector<GcpSnapshot>& snapshots);
  void listAgain();

  ScreenContext context_;
  state::InstanceRef vm_;
  std::shared_ptr<SnapshotActions> actions_;
  torvane::state::Subscription subscription_;
  // The current page, owned here rather than managed, so render() can remove it and delete it.
  std::unique_ptr<Gtk::Box> page_;
  // Declared last, so it is built after every member that render() uses.
  ui::DeferredRender renderer_{[this] {
    render();
  }};
};

}  // namespace torvane::app::features::snapshot_manager_dialog
