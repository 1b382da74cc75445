// The Windows password dialog of one VM: generates or resets the Windows account's password
// through the native core, shows the credential, and lists, copies and deletes the credentials
// stored for every VM.
#pragma once

#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"

namespace torvane::app::features::windows_credentials_dialog {

// Opens the dialog (card "windows-credentials-dialog") over the context's root and completes,
// empty, when it closes; callers need not wait for it.
async::Future<void> showWindowsCredentialsDialog(ScreenContext context, state::InstanceRef vm);

}  // namespace torvane::app::features::windows_credentials_dialog
