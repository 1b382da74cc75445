// What the connection and tool actions run, in the grid and, where it differs, in the menu.
#pragma once

#include "app/src/features/instance_actions/instance_action.h"

namespace torvane::app::features::instance_actions::action_runs {

// The grid's launches and tabs are remembered in the connection history; the menu's are not.
async::Future<void> ssh(InstanceActionRequest request);
async::Future<void> sshFromMenu(InstanceActionRequest request);
async::Future<void> rdp(InstanceActionRequest request);
async::Future<void> rdpFromMenu(InstanceActionRequest request);
async::Future<void> vnc(InstanceActionRequest request);
async::Future<void> vncFromMenu(InstanceActionRequest request);
async::Future<void> sftp(InstanceActionRequest request);
async::Future<void> sftpFromMenu(InstanceActionRequest request);
async::Future<void> sshfs(InstanceActionRequest request);
async::Future<void> sshfsFromMenu(InstanceActionRequest request);
async::Future<void> customTunnel(InstanceActionRequest request);
async::Future<void> disconnectAll(InstanceActionRequest request);
async::Future<void> testIap(InstanceActionRequest request);

// An instance tool's dialog or panel for the VM; it handles its own failures.
using InstanceToolOpener = async::Future<void> (*)(ScreenContext context, state::InstanceRef vm);

// Opens the tool over the window, not waited for.
async::Future<void> openTool(const InstanceActionRequest& request, InstanceToolOpener opener);

template <InstanceToolOpener opener>
async::Future<void> tool(InstanceActionRequest request) {
  return openTool(request, opener);
}

}  // namespace torvane::app::features::instance_actions::action_runs
