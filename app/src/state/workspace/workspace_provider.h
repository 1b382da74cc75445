// The workspace holder: its tabs, the active tab and the groups, and per instance the number of SSH
// and SFTP tabs holding the instance's port-22 tunnel, which is disconnected when the last of them
// closes.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/src/state/workspace/workspace_state.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

class WorkspaceNotifier : public torvane::state::Notifier<WorkspaceState> {
 public:
  WorkspaceState build() override { return {}; }

  std::string openOverview(const ProjectAwareInstance& instance);
  std::string openSsh(const ProjectAwareInstance& instance);
  std::string openSftp(const ProjectAwareInstance& instance);
  void focus(const std::string& id);
  void close(const std::string& id);
  // The tabs that the strip's "Close others", "Close to the right" and "Close group" close, in
  // their order; pinned tabs are spared.
  std::vector<std::string> othersOf(const std::string& id) const;
  std::vector<std::string> toRightOf(const std::string& id) const;
  std::vector<std::string> membersOf(const std::string& groupId) const;
  void togglePin(const std::string& id);
  std::string newGroupFromSession(const std::string& id);
  void addToGroup(const std::string& id, const std::string& groupId);
  void groupByVm(const std::string& vmKey);
  void ungroup(const std::string& groupId);
  void recolorGroup(const std::string& groupId, GroupColor color);
  void renameGroup(const std::string& groupId, const std::string& label);
  void reorderSession(const std::string& draggedId, const std::string& targetId);
  // Moves the tab one place left (step -1) or right (+1) in the strip: a pinned tab among the
  // pinned ones, a grouped one within its group, another one past its neighbour or the whole
  // group beside it.
  void moveSession(const std::string& id, int step);

  // True when any tab is a terminal or file tab.
  bool hasLiveSessions() const;
  // The number of tabs that are not overviews.
  int liveSessionCount() const;
  const std::map<std::string, int>& tunnelHolds() const { return tunnelHolds_; }
  // Which SSH tabs have a shell running, as their bodies tell; closing one asks first. Not part
  // of the state: no screen shows it.
  void markShellRunning(const std::string& id, bool running);
  int runningShellsAmong(const std::vector<std::string>& ids) const;
  // Which SFTP tabs have transfers queued or running, as their bodies tell; closing one asks
  // first, as closing cancels them.
  void markTransfersRunning(const std::string& id, bool running);
  int runningTransfersAmong(const std::vector<std::string>& ids) const;

 private:
  std::string add(WorkspaceSession session, bool holdsTunnel);
  std::string openOnce(const ProjectAwareInstance& instance, SessionType type, bool holdsTunnel);
  std::string newId() { return "session-" + std::to_string(sessionCounter_++); }
  std::string newGroupId() { return "group-" + std::to_string(groupCounter_++); }
  GroupColor nextColor() const;
  // Ends this tab's hold; the last hold of the instance disconnects its port-22 tunnel.
  void releaseHold(const WorkspaceSession& closed);
  void rearrange(std::vector<WorkspaceSession> sessions, std::vector<WorkspaceGroup> groups);

  int sessionCounter_ = 0;
  int groupCounter_ = 0;
  std::map<std::string, int> tunnelHolds_;
  std::set<std::string> runningShells_;
  std::set<std::string> runningTransfers_;
};

extern const torvane::state::NotifierProvider<WorkspaceNotifier> workspaceProvider;

}  // namespace torvane::app::state
