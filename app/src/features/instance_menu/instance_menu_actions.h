// The actions of the instance context menu, one row each: what the menu shows for an action and
// what choosing it does. A new entry is a new row here and its place in instanceMenuEntries.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/project_aware_instance.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/colour.h"

namespace torvane::app {

// Closes every tunnel of the instance; "stop" and "reset" wait for it before they go on.
using InstanceTunnelCloser =
    std::function<async::Future<void>(ScreenContext context, InstanceRef vm)>;

// What an action is run with: the instance already selected, and the screen that opened the menu
// (snackbars that follow a wait are shown only while it is alive).
struct InstanceMenuChoice {
  ScreenContext context;
  ProjectAwareInstance instance;
  ui::AliveToken shown;
  InstanceTunnelCloser closeTunnels;
};

struct InstanceMenuAction {
  // Names the menu item ("instance-menu-" + name) and the action in logs.
  std::string_view name;
  // The English message id; the menu shows it through ui::tr.
  const char* label;
  const char* iconName;
  std::optional<ui::Argb> iconColour;
  // Starts the action without waiting for launches and lifecycle operations; completes once it
  // has started.
  async::Future<void> (*run)(InstanceMenuChoice choice);
};

namespace instance_actions {
extern const InstanceMenuAction ssh;
extern const InstanceMenuAction rdp;
extern const InstanceMenuAction vnc;
extern const InstanceMenuAction sftp;
extern const InstanceMenuAction sshfs;
extern const InstanceMenuAction winpass;
extern const InstanceMenuAction start;
extern const InstanceMenuAction stop;
extern const InstanceMenuAction suspend;
extern const InstanceMenuAction resume;
extern const InstanceMenuAction reset;
extern const InstanceMenuAction diagnostics;
extern const InstanceMenuAction doctor;
extern const InstanceMenuAction snapshots;
}  // namespace instance_actions

}  // namespace torvane::app
