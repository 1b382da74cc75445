/*
 * Lists the overview's actions in a fixed order, gives each its look (label, icon, hue and widget
 * name) and decides from the instance's facts whether it is enabled. One slot changes with the
 * facts: it disconnects all tunnels while any are connected and tests the IAP connection
 * otherwise.
 */
#include "app/src/features/workspace/overview/overview_actions.h"

#include "platform/ui/texts.h"

namespace torvane::app {

// Built once on the first call and returned by reference; it holds 17 actions, each listed once.
const std::vector<OverviewAction>& overviewActions() {
  static const std::vector<OverviewAction> actions{
      OverviewAction::connectRdp,   OverviewAction::connectVnc,
      OverviewAction::connectSsh,   OverviewAction::openSftp,
      OverviewAction::customTunnel, OverviewAction::database,
      OverviewAction::mountSshfs,   OverviewAction::windowsPassword,
      OverviewAction::diagnostics,  OverviewAction::doctor,
      OverviewAction::snapshots,    OverviewAction::tunnelsOrIapCheck,
      OverviewAction::start,        OverviewAction::stop,
      OverviewAction::reset,        OverviewAction::suspend,
      OverviewAction::resume,
  };
  return actions;
}

// Labels are only marked with N_, so the caller translates them when it shows them; an empty hue
// leaves RDP and SSH without a colour.
ActionLook lookOf(OverviewAction action, const InstanceFacts& facts) {
  using ui::N_;
  switch (action) {
    case OverviewAction::connectRdp:
      return {N_("Connect RDP"), "computer-symbolic", "", "overview-connect-rdp"};
    case OverviewAction::connectVnc:
      return {N_("Connect VNC"), "view-reveal-symbolic", "green", "overview-connect-vnc"};
    case OverviewAction::connectSsh:
      return {N_("Connect SSH"), "utilities-terminal-symbolic", "", "overview-connect-ssh"};
    case OverviewAction::openSftp:
      return {N_("Open SFTP"), "folder-open-symbolic", "", "overview-open-sftp"};
    case OverviewAction::customTunnel:
      return {N_("Custom Tunnel"), "network-wired-symbolic", "purple", "overview-custom-tunnel"};
    case OverviewAction::database:
      return {N_("Database"), "drive-multidisk-symbolic", "deep-purple", "overview-database"};
    case OverviewAction::mountSshfs:
      return {N_("Mount SSHFS"), "folder-remote-symbolic", "teal", "overview-mount-sshfs"};
    case OverviewAction::windowsPassword:
      return {N_("Windows Password"), "dialog-password-symbolic", "blue",
              "overview-windows-password"};
    case OverviewAction::diagnostics:
      return {N_("Diagnostics"), "applications-engineering-symbolic", "orange",
              "overview-diagnostics"};
    case OverviewAction::doctor:
      return {N_("Doctor"), "applications-science-symbolic", "teal", "overview-doctor"};
    case OverviewAction::snapshots:
      return {N_("Snapshots"), "camera-photo-symbolic", "indigo", "overview-snapshots"};
    case OverviewAction::tunnelsOrIapCheck:
      if (facts.connected) {
        return {N_("Disconnect All Tunnels"), "network-offline-symbolic", "red",
                "overview-disconnect-all"};
      }
      return {N_("Test IAP Connection"), "network-transmit-receive-symbolic", "blue",
              "overview-test-iap"};
    case OverviewAction::start:
      return {N_("Start Instance"), "media-playback-start-symbolic", "green", "overview-start"};
    case OverviewAction::stop:
      return {N_("Stop Instance"), "media-playback-stop-symbolic", "orange", "overview-stop"};
    case OverviewAction::reset:
      return {N_("Reset Instance"), "view-refresh-symbolic", "red", "overview-reset"};
    case OverviewAction::suspend:
      return {N_("Suspend Instance"), "media-playback-pause-symbolic", "amber", "overview-suspend"};
    case OverviewAction::resume:
      break;
  }
  // Resume is the case that breaks out of the switch, so this return gives it its look and every
  // path returns.
  return {N_("Resume Instance"), "media-skip-forward-symbolic", "green", "overview-resume"};
}

// Checked in order: a gone VM, then a busy one, then the action itself. When gone, only
// "Disconnect All Tunnels" stays enabled, while tunnels are still connected. When busy, only the
// three reading actions stay enabled.
bool isEnabled(OverviewAction action, const InstanceFacts& facts) {
  // Nothing is left to act on but tunnels still open to its old address.
  if (facts.gone) return action == OverviewAction::tunnelsOrIapCheck && facts.connected;
  if (facts.busy) {
    // Reading about the VM needs no tunnel.
    return action == OverviewAction::diagnostics || action == OverviewAction::doctor ||
           action == OverviewAction::snapshots;
  }
  // Otherwise the reading actions and the tunnel slot are always enabled, Start only when the VM
  // is not running, Resume only when it is suspended, and every other action only when it runs.
  // For a stopped VM that is neither gone nor busy, Start is enabled and Connect SSH is not.
  switch (action) {
    case OverviewAction::diagnostics:
    case OverviewAction::doctor:
    case OverviewAction::snapshots:
    case OverviewAction::tunnelsOrIapCheck:
      return true;
    case OverviewAction::start:
      return !facts.running;
    case OverviewAction::resume:
      return facts.suspended;
    default:
      return facts.running;
  }
}

}  // namespace torvane::app
