// What the Windows credentials dialog's pages share: the VM it was opened for, the credential it
// shows under "Generated Credential", the one show-password flag, and whether it is still open.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/src/bridge/api/windows_credentials/storage.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/dialog_host.h"

namespace torvane::app::features::windows_credentials_dialog {

using WindowsDialogControl = ui::DialogControl<bool>;

struct WindowsDialogShared {
  state::InstanceRef vm;
  std::shared_ptr<WindowsDialogControl> control;
  // The password lives only in here and in the holder's records.
  std::optional<WindowsCredential> current;
  // One for the whole dialog: every card shows or hides its password with it.
  bool showPassword = false;
  // Re-renders both pages after a change of the two above.
  std::function<void()> changed;

  bool isDialogVm(const WindowsCredential& credential) const {
    return credential.projectId == vm.projectId && credential.zone == vm.zone &&
           credential.instanceName == vm.name;
  }
};

// After a wait, a page goes on only while it exists and its dialog is open.
inline bool stillOpen(const ui::AliveToken& page, const WindowsDialogShared& shared) {
  return ui::isAlive(page) && shared.control->isOpen();
}

}  // namespace torvane::app::features::windows_credentials_dialog
