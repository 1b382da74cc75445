// The "Active Mounts" page of the SSHFS dialog: every VM's mounts as cards that open to their
// details, with Open and Unmount, and Unmount All when there are several. A stale mount (its
// tunnel has ended) is marked so, opens at first, and offers only its Unmount. How an action
// pressed here went shows here: in the card it was pressed on, or at the top for Unmount All and
// for a card that has gone.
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
#include "platform/async/future.h"

namespace torvane::app {

class ActiveMountsTab : public ToolPage {
 public:
  // `vm` and `outcome` belong to the dialog and outlive the page.
  ActiveMountsTab(ScreenContext context, const SshfsDialogVm& vm, OutcomePlace& outcome,
                  std::shared_ptr<SshfsDialogControl> control);

  void render(const SshfsMountState& state);

 private:
  void rebuild();
  void showOutcome();
  Gtk::Widget& makeCard(const SshfsMount& mount, size_t index);
  bool isCurrent(const SshfsMount& mount) const;
  // Runs the action of the card `mountId` and notes the card as the place of its outcome.
  async::Future<void> runOnCard(std::string mountId, bool unmount, std::string localPath);
  async::Future<void> unmountAll();

  ScreenContext context_;
  const SshfsDialogVm& vm_;
  OutcomePlace& outcome_;
  std::shared_ptr<SshfsDialogControl> control_;
  ui::AliveFlag alive_;

  std::vector<SshfsMount> shown_;
  bool loading_ = false;
  std::optional<std::string> error_;
  std::optional<std::string> success_;
  // The top of the page's outcome, and each card's, by mount id; rebuilt with the cards.
  Gtk::Box* top_ = nullptr;
  MessageBox* topError_ = nullptr;
  MessageBox* topSuccess_ = nullptr;
  std::map<std::string, MessageBox*> cardErrors_;
  // The cards the user opened, by mount id, kept across new lists.
  std::set<std::string> expanded_;
  // The stale mounts shown so far, each opened once when first shown.
  std::set<std::string> staleSeen_;
  // Disabled while an action runs.
  std::vector<Gtk::Button*> actions_;
};

}  // namespace torvane::app
