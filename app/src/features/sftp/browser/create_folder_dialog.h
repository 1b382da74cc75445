// The dialog that asks for a new remote folder's name.
#pragma once

#include <optional>
#include <string>

#include "platform/async/future.h"
#include "platform/ui/root_layer.h"

namespace torvane::app::features::sftp {

// The name exactly as typed, once "Create" (or Enter) is pressed with a name the folder rules
// accept; none when cancelled. A refused name stays in the field with the reason under it
// ("sftp-folder-name-problem"). The field is "sftp-folder-name", the buttons "sftp-folder-cancel"
// and "sftp-folder-create".
async::Future<std::optional<std::string>> askFolderName(ui::RootLayer& root);

}  // namespace torvane::app::features::sftp
