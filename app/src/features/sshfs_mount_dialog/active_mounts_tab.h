// The "Active Mounts" page of the SSHFS dialog: every VM's mounts as cards that open to their
// details, with Open and Unmount, and Unmount All when there are several. A stale mount (its
// tunnel has ended) is marked so, opens at first, and offers only its Unmount.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/src/features/common/tool_form.h"
#include "app/src/features/screen_context.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_dialog_vm.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_state.h"
#include "platform/async/future.h"

namespace torvane::app {

class ActiveMountsTab : public ToolPage {
 public:
  ActiveMountsTab(ScreenContext context, const SshfsDialogVm& vm,
                  std::shared_ptr<SshfsDialogControl> control);

  void render(const SshfsMountState& state);

 private:
  void rebuild();
  Gtk::Widget& makeCard(const SshfsMount& mount, size_t index);
  bool isCurrent(const SshfsMount& mount) const;
  async::Future<void> unmountAll();

  ScreenContext context_;
  const SshfsDialogVm& vm_;
  std::shared_ptr<SshfsDialogControl> control_;
  ui::AliveFlag alive_;

  std::vector<SshfsMount> shown_;
  bool loading_ = false;
  // The cards the user opened, by mount id, kept across new lists.
  std::set<std::string> expanded_;
  // The stale mounts shown so far, each opened once when first shown.
  std::set<std::string> staleSeen_;
  // Disabled while an action runs.
  std::vector<Gtk::Button*> actions_;
};

}  // namespace torvane::app
