/*
 * Keeps the workspace's tabs, active tab and groups, and publishes every change with setState.
 * Each mutator copies the current state, edits the copy, and sets a whole new value. Tab order is
 * kept canonical: pinned tabs come first and each group's tabs sit together. A group is dropped
 * once no tab names it. Beside the state, the notifier keeps per-instance counts of tunnel-holding
 * tabs and the sets of tabs with a running shell or transfer. Opening an SSH or SFTP tab adds a
 * hold, and closing it releases one; the last release may disconnect the instance's port-22
 * tunnel.
 */
#include "app/src/state/workspace/workspace_provider.h"

#include <algorithm>
#include <set>

#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "platform/async/future.h"

namespace torvane::app::state {

const torvane::state::NotifierProvider<WorkspaceNotifier> workspaceProvider("workspaceProvider");

namespace {

using Sessions = std::vector<WorkspaceSession>;

// Returns the first tab with this id, or end(); ids are unique because newId draws from a counter.
Sessions::const_iterator findId(const Sessions& sessions, const std::string& id) {
  return std::find_if(sessions.begin(), sessions.end(),
                      [&](const WorkspaceSession& s) { return s.id == id; });
}

// Pinned tabs first, then the others in order with each group gathered at its first member.
std::vector<WorkspaceSession> canonicalOrder(const Sessions& sessions) {
  // Example: [a(g1), b, c(pinned), d(g1), e(g2)] gives [c, a, d, b, e]. Pinned tabs keep their
  // relative order, and a group sits where its earliest unpinned member stood.
  Sessions out;
  for (const auto& s : sessions) {
    if (s.pinned) out.push_back(s);
  }
  std::set<std::string> metGroups;
  for (const auto& s : sessions) {
    if (s.pinned) continue;
    if (!s.groupId) {
      out.push_back(s);
    } else if (metGroups.insert(*s.groupId).second) {
      for (const auto& member : sessions) {
        if (!member.pinned && member.groupId == s.groupId) out.push_back(member);
      }
    }
  }
  return out;
}

// The groups that at least one of the sessions names, in their order.
std::vector<WorkspaceGroup> prunedGroups(const Sessions& sessions,
                                         const std::vector<WorkspaceGroup>& groups) {
  // A tab naming a group absent from groups adds nothing. Groups keep their given order.
  std::vector<WorkspaceGroup> kept;
  for (const auto& g : groups) {
    const bool named = std::any_of(sessions.begin(), sessions.end(),
                                   [&](const WorkspaceSession& s) { return s.groupId == g.id; });
    if (named) kept.push_back(g);
  }
  return kept;
}

}  // namespace

std::string WorkspaceNotifier::add(WorkspaceSession session, bool holdsTunnel) {
  // operator[] starts an unseen instance key at zero. Tabs on the same instance share one count.
  if (holdsTunnel) ++tunnelHolds_[session.vmKey()];
  const WorkspaceState current = state();
  Sessions sessions = current.sessions;
  const std::string id = session.id;
  sessions.push_back(std::move(session));
  // The new tab becomes the active one.
  setState(current.copyWith(std::move(sessions), id, std::nullopt));
  return id;
}

std::string WorkspaceNotifier::openOnce(const ProjectAwareInstance& instance, SessionType type,
                                        bool holdsTunnel) {
  const WorkspaceState current = state();
  const std::string key = instance.uniqueKey();
  // Matches on both type and instance key. An existing tab is focused and no further hold is
  // counted, so each open tab holds at most once.
  for (const auto& s : current.sessions) {
    if (s.type == type && s.vmKey() == key) {
      focus(s.id);
      return s.id;
    }
  }
  // New tabs start unpinned and ungrouped.
  return add(WorkspaceSession{newId(), type, instance, false, std::nullopt}, holdsTunnel);
}

std::string WorkspaceNotifier::openOverview(const ProjectAwareInstance& instance) {
  // Overviews hold no tunnel, and close never releases one for them.
  return openOnce(instance, SessionType::overview, false);
}

std::string WorkspaceNotifier::openSftp(const ProjectAwareInstance& instance) {
  return openOnce(instance, SessionType::sftp, true);
}

std::string WorkspaceNotifier::openSsh(const ProjectAwareInstance& instance) {
  // Each call opens a new tab with its own hold, unlike overviews and SFTP tabs.
  return add(WorkspaceSession{newId(), SessionType::ssh, instance, false, std::nullopt}, true);
}

void WorkspaceNotifier::focus(const std::string& id) {
  // Sets activeId to the given id without looking it up among the tabs.
  setState(state().copyWith(std::nullopt, id, std::nullopt));
}

void WorkspaceNotifier::releaseHold(const WorkspaceSession& closed) {
  const std::string key = closed.vmKey();
  const auto it = tunnelHolds_.find(key);
  // An absent key counts as one hold, so it falls through to the disconnect path. Example: a count
  // of 2 leaves 1 stored; a count of 1 erases the entry.
  const int remaining = (it == tunnelHolds_.end() ? 1 : it->second) - 1;
  if (remaining > 0) {
    it->second = remaining;
    return;
  }
  if (it != tunnelHolds_.end()) tunnelHolds_.erase(it);
  ConnectionsNotifier& connections = ref().notifier(activeConnectionsProvider);
  // An SSHFS mount still riding on the tunnel would hang without it.
  const InstanceRef vm = closed.instance.ref();
  if (connections.isRidden(makeTunnelKey(vm, 22))) return;
  // Not awaited: disconnect never fails, and the tab is gone whatever it does.
  async::spawn(connections.disconnect(vm, 22), "workspace tunnel release");
}

// Example: closing the active tab at index 2 of [a, b, c, d] leaves [a, b, d] with b active;
// closing index 0 activates the former second tab.
void WorkspaceNotifier::close(const std::string& id) {
  const WorkspaceState current = state();
  const auto it = findId(current.sessions, id);
  if (it == current.sessions.end()) return;
  const auto index = static_cast<size_t>(it - current.sessions.begin());
  const WorkspaceSession closed = *it;
  // Forgetting the running marks here means no stale id is left for runningShellsAmong or
  // runningTransfersAmong.
  runningShells_.erase(id);
  runningTransfers_.erase(id);
  Sessions remaining = current.sessions;
  // Erases by index because it points into current.sessions, not into this copy.
  remaining.erase(remaining.begin() + static_cast<long>(index));
  if (closed.type != SessionType::overview) releaseHold(closed);
  std::optional<std::string> activeId = current.activeId;
  if (current.activeId == closed.id) {
    activeId = remaining.empty()
                   ? std::nullopt
                   : std::optional<std::string>(remaining[index == 0 ? 0 : index - 1].id);
  }
  std::vector<WorkspaceGroup> groups = prunedGroups(remaining, current.groups);
  // Built directly rather than with copyWith, because activeId may have to become empty, which
  // copyWith cannot do.
  setState(WorkspaceState{std::move(remaining), std::move(activeId), std::move(groups)});
}

// An unknown id leaves every unpinned tab in the result.
std::vector<std::string> WorkspaceNotifier::othersOf(const std::string& id) const {
  std::vector<std::string> ids;
  for (const auto& s : state().sessions) {
    if (s.id != id && !s.pinned) ids.push_back(s.id);
  }
  return ids;
}

std::vector<std::string> WorkspaceNotifier::toRightOf(const std::string& id) const {
  const Sessions& sessions = state().sessions;
  auto it = findId(sessions, id);
  std::vector<std::string> ids;
  // An unknown id yields no tabs.
  if (it == sessions.end()) return ids;
  for (++it; it != sessions.end(); ++it) {
    if (!it->pinned) ids.push_back(it->id);
  }
  return ids;
}

// Needs no pinned filter, because the methods here clear a tab's group when pinning it and unpin
// it when grouping it.
std::vector<std::string> WorkspaceNotifier::membersOf(const std::string& groupId) const {
  std::vector<std::string> ids;
  for (const auto& s : state().sessions) {
    if (s.groupId == groupId) ids.push_back(s.id);
  }
  return ids;
}

namespace {

// Notes or forgets a tab that something runs in; only a tab still open is noted.
void markRunning(std::set<std::string>& running, const Sessions& sessions, const std::string& id,
                 bool on) {
  // A report for a closed or unknown tab only erases, so a late report cannot bring back a closed
  // tab's id.
  if (on && findId(sessions, id) != sessions.end()) {
    running.insert(id);
  } else {
    running.erase(id);
  }
}

int countAmong(const std::set<std::string>& running, const std::vector<std::string>& ids) {
  // Each occurrence of an id in ids is counted.
  return static_cast<int>(std::count_if(
      ids.begin(), ids.end(), [&running](const std::string& id) { return running.contains(id); }));
}

}  // namespace

void WorkspaceNotifier::markShellRunning(const std::string& id, bool running) {
  // Changes no state, so no listener is told.
  markRunning(runningShells_, state().sessions, id, running);
}

int WorkspaceNotifier::runningShellsAmong(const std::vector<std::string>& ids) const {
  return countAmong(runningShells_, ids);
}

void WorkspaceNotifier::markTransfersRunning(const std::string& id, bool running) {
  markRunning(runningTransfers_, state().sessions, id, running);
}

int WorkspaceNotifier::runningTransfersAmong(const std::vector<std::string>& ids) const {
  return countAmong(runningTransfers_, ids);
}

void WorkspaceNotifier::rearrange(Sessions sessions, std::vector<WorkspaceGroup> groups) {
  // activeId is left as it is. Groups are pruned against the reordered tabs, which are the same
  // tabs as before.
  Sessions ordered = canonicalOrder(sessions);
  std::vector<WorkspaceGroup> kept = prunedGroups(ordered, groups);
  setState(state().copyWith(std::move(ordered), std::nullopt, std::move(kept)));
}

void WorkspaceNotifier::togglePin(const std::string& id) {
  const WorkspaceState current = state();
  Sessions sessions = current.sessions;
  for (auto& s : sessions) {
    if (s.id != id) continue;
    s.pinned = !s.pinned;
    // A pinned tab leaves its group, and the group is pruned if it empties. Unpinning lets the tab
    // follow the pinned block: [p1, p2, x] with p1 unpinned becomes [p2, p1, x].
    if (s.pinned) s.groupId.reset();
  }
  rearrange(std::move(sessions), current.groups);
}

GroupColor WorkspaceNotifier::nextColor() const {
  const auto& groups = state().groups;
  for (GroupColor c : kGroupPalette) {
    const bool used = std::any_of(groups.begin(), groups.end(),
                                  [&](const WorkspaceGroup& g) { return g.color == c; });
    if (!used) return c;
  }
  // Reached once all six colours are taken; cycles by group count, so 6 groups give blue and 7
  // give purple.
  return kGroupPalette[groups.size() % kGroupPalette.size()];
}

std::string WorkspaceNotifier::newGroupFromSession(const std::string& id) {
  const WorkspaceState current = state();
  const auto it = findId(current.sessions, id);
  // An unknown id creates no group and spends no group id.
  if (it == current.sessions.end()) return "";
  const std::string gid = newGroupId();
  // Named after the tab's instance. The colour is chosen before the new group is added.
  WorkspaceGroup group{gid, it->instance.instance.name, nextColor()};
  Sessions sessions = current.sessions;
  for (auto& s : sessions) {
    if (s.id != id) continue;
    s.pinned = false;
    s.groupId = gid;
  }
  std::vector<WorkspaceGroup> groups = current.groups;
  groups.push_back(std::move(group));
  // The tab's former group is pruned here if it is left empty.
  rearrange(std::move(sessions), std::move(groups));
  return gid;
}

void WorkspaceNotifier::addToGroup(const std::string& id, const std::string& groupId) {
  const WorkspaceState current = state();
  Sessions sessions = current.sessions;
  for (auto& s : sessions) {
    if (s.id != id) continue;
    s.pinned = false;
    s.groupId = groupId;
  }
  // The group then gathers at whichever of its members comes first in the list, which may now be
  // this tab.
  rearrange(std::move(sessions), current.groups);
}

void WorkspaceNotifier::groupByVm(const std::string& vmKey) {
  const WorkspaceState current = state();
  const auto first =
      std::find_if(current.sessions.begin(), current.sessions.end(),
                   [&](const WorkspaceSession& s) { return !s.pinned && s.vmKey() == vmKey; });
  // With no unpinned tab on this instance, nothing is created.
  if (first == current.sessions.end()) return;
  const std::string gid = newGroupId();
  WorkspaceGroup group{gid, first->instance.instance.name, nextColor()};
  Sessions sessions = current.sessions;
  for (auto& s : sessions) {
    // Tabs already in another group move into the new one, and rearrange prunes any group this
    // empties.
    if (!s.pinned && s.vmKey() == vmKey) s.groupId = gid;
  }
  std::vector<WorkspaceGroup> groups = current.groups;
  groups.push_back(std::move(group));
  rearrange(std::move(sessions), std::move(groups));
}

void WorkspaceNotifier::ungroup(const std::string& groupId) {
  const WorkspaceState current = state();
  Sessions sessions = current.sessions;
  for (auto& s : sessions) {
    if (s.groupId == groupId) s.groupId.reset();
  }
  std::vector<WorkspaceGroup> groups = current.groups;
  std::erase_if(groups, [&](const WorkspaceGroup& g) { return g.id == groupId; });
  // Skips rearrange. Only this group is removed, and its former members stay where they stood as
  // ungrouped tabs.
  setState(current.copyWith(canonicalOrder(sessions), std::nullopt, std::move(groups)));
}

void WorkspaceNotifier::recolorGroup(const std::string& groupId, GroupColor color) {
  const WorkspaceState current = state();
  std::vector<WorkspaceGroup> groups = current.groups;
  for (auto& g : groups) {
    // An unknown group id republishes the state unchanged.
    if (g.id == groupId) g.color = color;
  }
  setState(current.copyWith(std::nullopt, std::nullopt, std::move(groups)));
}

void WorkspaceNotifier::renameGroup(const std::string& groupId, const std::string& label) {
  const WorkspaceState current = state();
  std::vector<WorkspaceGroup> groups = current.groups;
  for (auto& g : groups) {
    if (g.id == groupId) g.label = label;
  }
  setState(current.copyWith(std::nullopt, std::nullopt, std::move(groups)));
}

void WorkspaceNotifier::reorderSession(const std::string& draggedId, const std::string& targetId) {
  if (draggedId == targetId) return;
  const WorkspaceState current = state();
  Sessions list = current.sessions;
  const auto it = findId(list, draggedId);
  if (it == list.end()) return;
  const WorkspaceSession dragged = *it;
  list.erase(it);
  const auto target = findId(list, targetId);
  // A missing target means insertion at the end. The dragged tab keeps its pin and group, so
  // canonicalOrder may move it again: dragging b onto p in [p(pinned), a, b] gives [b, p, a], then
  // [p, b, a].
  list.insert(target, dragged);
  setState(current.copyWith(canonicalOrder(list), std::nullopt, std::nullopt));
}

void WorkspaceNotifier::moveSession(const std::string& id, int step) {
  const WorkspaceState current = state();
  Sessions list = current.sessions;
  const auto found = findId(list, id);
  // A step other than 1 or -1 is ignored.
  if (found == list.end() || (step != 1 && step != -1)) return;
  const long from = found - list.begin();
  const long count = static_cast<long>(list.size());
  const auto inStrip = [count](long at) {
    return at >= 0 && at < count;
  };
  long to = from + step;
  // A tab never crosses the boundary between pinned and unpinned tabs.
  if (!inStrip(to) || list[to].pinned != list[from].pinned) return;
  if (list[to].groupId != list[from].groupId) {
    // A grouped tab never leaves its group.
    if (list[from].groupId) return;
    // The strip shows a group's tabs side by side: an ungrouped tab goes past all of them.
    while (inStrip(to + step) && list[to + step].groupId == list[to].groupId) to += step;
  }
  const auto at = [&list](long index) {
    return list.begin() + index;
  };
  if (step > 0) {
    // Moves the tab from from to to, shifting the tabs between one place left. Example: moving x
    // right in [x, g1a, g1b, y] gives to = 2, so the result is [g1a, g1b, x, y].
    std::rotate(at(from), at(from + 1), at(to + 1));
  } else {
    // Moves the tab back to to, shifting the tabs from to up to from one place right.
    std::rotate(at(to), at(from), at(from + 1));
  }
  setState(current.copyWith(canonicalOrder(list), std::nullopt, std::nullopt));
}

bool WorkspaceNotifier::hasLiveSessions() const {
  return liveSessionCount() > 0;
}

int WorkspaceNotifier::liveSessionCount() const {
  const auto& sessions = state().sessions;
  // Counts SSH and SFTP tabs alike.
  return static_cast<int>(
      std::count_if(sessions.begin(), sessions.end(),
                    [](const WorkspaceSession& s) { return s.type != SessionType::overview; }));
}

}  // namespace torvane::app::state
