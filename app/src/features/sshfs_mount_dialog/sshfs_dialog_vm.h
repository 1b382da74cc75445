// What the SSHFS dialog's pages share: the VM it was opened for, the local port of that VM's
// port-22 tunnel as last checked, and whether the dialog is still open.
#pragma once

#include <memory>
#include <string>

#include "app/src/state/instances/instance_ref.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/dialog_host.h"

namespace torvane::app::features::sshfs_mount_dialog {

struct SshfsDialogVm {
  state::InstanceRef vm;
  int tunnelPort = 0;
};

using SshfsDialogControl = ui::DialogControl<bool>;

// After a wait, a page goes on only while it exists and its dialog is open.
inline bool stillOpen(const ui::AliveToken& page,
                      const std::shared_ptr<SshfsDialogControl>& control) {
  return ui::isAlive(page) && control->isOpen();
}

}  // namespace torvane::app::features::sshfs_mount_dialog
