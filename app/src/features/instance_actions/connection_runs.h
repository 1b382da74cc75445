// What the connection and tool actions run, in the grid and in the menu.
#pragma once

#include "app/src/features/instance_actions/instance_action.h"

namespace torvane::app::action_runs {

async::Future<void> ssh(InstanceActionRequest request);
async::Future<void> rdp(InstanceActionRequest request);
async::Future<void> vnc(InstanceActionRequest request);
async::Future<void> sftp(InstanceActionRequest request);
async::Future<void> customTunnel(InstanceActionRequest request);
async::Future<void> sshfs(InstanceActionRequest request);
async::Future<void> disconnectAll(InstanceActionRequest request);
async::Future<void> testIap(InstanceActionRequest request);

// The instance tools: each opens its dialog over the window and is not waited for.
async::Future<void> database(InstanceActionRequest request);
async::Future<void> windowsPassword(InstanceActionRequest request);
async::Future<void> diagnostics(InstanceActionRequest request);
async::Future<void> doctor(InstanceActionRequest request);
async::Future<void> snapshots(InstanceActionRequest request);

}  // namespace torvane::app::action_runs
