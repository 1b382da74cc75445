// The colour and icon that mark a kind of connection in the history.
#pragma once

#include <string>

#include "platform/ui/colour.h"

namespace torvane::app::features::history {

struct ConnectionTypeStyle {
  ui::Argb colour;
  std::string iconName;
};

// "rdp", "ssh", "vnc" and "sftp" have their own; any other type is grey with a link icon.
ConnectionTypeStyle connectionTypeStyle(const std::string& connectionType);

}  // namespace torvane::app::features::history
