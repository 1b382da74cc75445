// The "Active Mounts" page of the SSHFS dialog: every VM's mounts as cards that open to their
// details, with Open and Unmount, grouped under a heading per VM (project, zone and name), this
// one's first; Unmount All, when this run mounted several, ends those. A stale mount (its tunnel
// has ended) is marked so, opens at first, and offers its Unmount, and Mount Again while the VM's
// tunnel is open again. A mount an earlier run left is marked so. How an action pressed here went
// shows here: in the card it was pressed on, or at the top for Unmount All and for a card that
// has gone.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/src/features/common/outcome_place.h"
#include "app/src/features/common/tool_form.h"
#include "app/src/features/screen_context.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_dialog_vm.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_state.h"
#include "app/src/state/tunnels/tunnel_table.h"
#include "platform/async/future.h"
#include "platform/state/subscription.h"

namespace torvane::app::features::sshfs_mount_dialog {

class ActiveMountsTab : public common::ToolPage {
 public:
  // `vm` and `outcome` belong to the dialog and outlive the page.
  ActiveMountsTab(ScreenContext context, const SshfsDialogVm& vm, common::OutcomePlace& outcome,
                  std::shared_ptr<SshfsDialogControl> control);

  void render(const state::SshfsMountState& state);

 private:
  void rebuild();
  void showOutcome();
  Gtk::Widget& makeCard(const SshfsMount& mount, size_t index);
  // The heading over a VM's cards, named `name`, its place under it.
  Gtk::Widget& vmHeading(const state::InstanceRef& vm, bool current, const std::string& name);
  bool isCurrent(const SshfsMount& mount) const;
  // Runs the action of the card `mountId` and notes the card as the place of its outcome.
  async::Future<void> runOnCard(std::string mountId, bool unmount, std::string localPath);
  async::Future<void> unmountAll();
  // The stale mount ended, then made again with its settings through the VM's tunnel as it is now.
  async::Future<void> mountAgain(SshfsMount stale);
  // Cards rebuilt when a stale mount's VM tunnel opened or closed: Mount Again follows it.
  void followTunnels(const state::TunnelTable& table);

  ScreenContext context_;
  const SshfsDialogVm& vm_;
  common::OutcomePlace& outcome_;
  std::shared_ptr<SshfsDialogControl> control_;
  ui::AliveFlag alive_;

  std::vector<SshfsMount> shown_;
  bool loading_ = false;
  std::optional<std::string> error_;
  std::optional<std::string> success_;
  // The top of the page's outcome, and each card's, by mount id; rebuilt with the cards.
  Gtk::Box* top_ = nullptr;
  common::MessageBox* topError_ = nullptr;
  common::MessageBox* topSuccess_ = nullptr;
  std::map<std::string, common::MessageBox*> cardErrors_;
  // The cards the user opened, by mount id, kept across new lists.
  std::set<std::string> expanded_;
  // The stale mounts shown so far, each opened once when first shown.
  std::set<std::string> staleSeen_;
  // Disabled while an action runs.
  std::vector<Gtk::Button*> actions_;
  // The local port of each stale mount's VM tunnel, in list order, as the cards show it.
  std::vector<std::optional<int>> staleTunnels_;
  torvane::state::Subscription tunnels_;
};

}  // namespace torvane::app::features::sshfs_mount_dialog
