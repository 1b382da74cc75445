#include "app/src/features/history/connection_type_style.h"

namespace torvane::app {

ConnectionTypeStyle connectionTypeStyle(const std::string& connectionType) {
  if (connectionType == "rdp") {
    return {ui::palette::blue, "preferences-desktop-remote-desktop-symbolic"};
  }
  if (connectionType == "ssh") return {ui::palette::green, "utilities-terminal-symbolic"};
  if (connectionType == "vnc") return {ui::palette::purple, "view-reveal-symbolic"};
  if (connectionType == "sftp") return {ui::palette::orange, "folder-open-symbolic"};
  return {ui::palette::grey, "insert-link-symbolic"};
}

}  // namespace torvane::app
