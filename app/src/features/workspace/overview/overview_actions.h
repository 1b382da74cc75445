// The overview's action buttons in grid order: what each is called and looks like, and when it
// may be pressed.
#pragma once

#include <string>
#include <vector>

#include "app/src/features/workspace/overview/instance_facts.h"

namespace torvane::app {

enum class OverviewAction {
  connectRdp,
  connectVnc,
  connectSsh,
  openSftp,
  customTunnel,
  database,
  mountSshfs,
  windowsPassword,
  diagnostics,
  doctor,
  snapshots,
  // "Disconnect All Tunnels" while a tunnel is connected, else "Test IAP Connection".
  tunnelsOrIapCheck,
  start,
  stop,
  reset,
  suspend,
  resume,
};

struct ActionLook {
  // The message id of the label, translated where shown.
  const char* label;
  const char* iconName;
  // The tint's style class suffix ("green" for "overview-tint-green"); empty for the theme's own.
  const char* tint;
  // The button's widget name.
  const char* name;
};

// Every action, in grid order.
const std::vector<OverviewAction>& overviewActions();
ActionLook lookOf(OverviewAction action, const InstanceFacts& facts);
bool isEnabled(OverviewAction action, const InstanceFacts& facts);

}  // namespace torvane::app
