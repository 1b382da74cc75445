// Workspace tabs: opening, closing with the active tab moving, pinning and groups in canonical
// order, reordering, and the per-instance holds of the port-22 tunnel.
#include <gtest/gtest.h>

#include <map>

#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/async/fake_clock.h"
#include "platform/state/provider_container.h"
#include "tests/fixtures/fake_native/fake_core_environment.h"
#include "tests/fixtures/fake_native/tunnel_call.h"
#include "tests/fixtures/main_loop/await_future.h"

namespace torvane::app::features::workspace {
namespace {

using testing::fakeCore;

// A running instance in a fixed zone. The same name under two projects gives two distinct unique
// keys and tunnel keys.
state::ProjectAwareInstance vm(const std::string& name, const std::string& project = "project-a") {
  GcpInstance i;
  i.name = name;
  i.status = "RUNNING";
  i.zone = "europe-west1-b";
  i.labels = wire::makeList<wire::StringPair>();
  return {project, i};
}

class Workspace : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake core is shared, so it is reset for each test. Call 87 then gets a unit reply;
    // stops() counts those calls, and the tests read their arguments as the tunnel being closed.
    fakeCore().reset();
    fakeCore().replyUnit(87);
  }

  // ws() gives the notifier that changes the workspace, and value() a snapshot of its current
  // state.
  state::WorkspaceNotifier& ws() { return container.notifier(state::workspaceProvider); }
  state::WorkspaceState value() { return container.read(state::workspaceProvider); }
  std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (const auto& s : value().sessions) out.push_back(s.id);
    return out;
  }
  // What the strip's bulk close does once nothing running needs a confirmation.
  void closeAll(const std::vector<std::string>& tabs) {
    for (const auto& id : tabs) ws().close(id);
  }
  int stops() {
    // Pending main-loop work is run first, so calls queued by a close are counted.
    testing::pumpPending();
    return fakeCore().callCount(87);
  }

  async::FakeClock clock;
  // The container runs on the fake clock, so no test waits on real time.
  torvane::state::ProviderContainer container{clock};
};

TEST_F(Workspace, StartsEmpty) {
  EXPECT_TRUE(value().sessions.empty());
  EXPECT_FALSE(value().activeId);
  EXPECT_TRUE(value().groups.empty());
  EXPECT_FALSE(ws().hasLiveSessions());
}

TEST_F(Workspace, TappingAnInstanceTwiceGivesOneFocusedOverview) {
  const auto first = ws().openOverview(vm("web"));
  ws().openOverview(vm("db"));
  // Session ids count up from session-0 in opening order.
  EXPECT_EQ(first, "session-0");
  // Reopening the same instance returns the existing tab and makes it active again, adding no tab.
  EXPECT_EQ(ws().openOverview(vm("web")), first);
  EXPECT_EQ(value().sessions.size(), 2u);
  EXPECT_EQ(value().activeId, first);
  // An overview is not a live session and holds no tunnel.
  EXPECT_FALSE(ws().hasLiveSessions());
  EXPECT_TRUE(ws().tunnelHolds().empty());
}

TEST_F(Workspace, SftpOpenedTwiceIsOneTabAndOneHold) {
  const auto a = ws().openSftp(vm("web"));
  EXPECT_EQ(ws().openSftp(vm("web")), a);
  EXPECT_EQ(value().sessions.size(), 1u);
  // Holds are keyed by the instance's unique key, and the second open added none.
  EXPECT_EQ(ws().tunnelHolds().at(vm("web").uniqueKey()), 1);
  EXPECT_TRUE(ws().hasLiveSessions());
}

TEST_F(Workspace, TheLastTerminalOfAnInstanceDisconnectsItsTunnelOnce) {
  const auto a = ws().openSsh(vm("web"));
  const auto b = ws().openSsh(vm("web"));
  // Two terminals hold the tunnel twice. Closing one leaves a hold and makes no call. Closing the
  // other drops the last hold, giving exactly one close of port 22 for that project, zone and
  // name.
  EXPECT_EQ(ws().tunnelHolds().at(vm("web").uniqueKey()), 2);
  ws().close(a);
  EXPECT_EQ(stops(), 0);
  ws().close(b);
  ASSERT_EQ(stops(), 1);
  EXPECT_EQ(testing::tunnelCallOf(fakeCore().callArguments(87)),
            (testing::TunnelCall{"project-a", "europe-west1-b", "web", 22}));
  EXPECT_TRUE(ws().tunnelHolds().empty());
}

TEST_F(Workspace, SameNameInTwoProjectsHoldsAndReleasesItsOwnTunnel) {
  // Call 84 replies are used in order, so project-a's tunnel gets local port 40001 and project-b's
  // gets 40002.
  fakeCore().replyValue(84, uint16_t{40001});
  fakeCore().replyValue(84, uint16_t{40002});
  state::ConnectionsNotifier& tunnels = container.notifier(state::activeConnectionsProvider);
  for (const char* project : {"project-a", "project-b"}) {
    // Both tunnels are connected first so that each project has tunnel state to keep or lose.
    ASSERT_TRUE(testing::awaitFuture(tunnels.connect(vm("web", project).ref(), 22)).value());
  }
  const auto a = ws().openSsh(vm("web", "project-a"));
  const auto b = ws().openSsh(vm("web", "project-b"));
  EXPECT_EQ(ws().tunnelHolds().size(), 2u);
  ws().close(a);
  ASSERT_EQ(stops(), 1);
  EXPECT_EQ(testing::tunnelCallOf(fakeCore().callArguments(87)),
            (testing::TunnelCall{"project-a", "europe-west1-b", "web", 22}));
  // Tunnel keys are project:zone:name:port, so closing project-a's tab removes only that entry.
  EXPECT_FALSE(tunnels.state().find("project-a:europe-west1-b:web:22"));
  const state::TunnelStatePtr kept = tunnels.state().find("project-b:europe-west1-b:web:22");
  ASSERT_TRUE(kept) << "the namesake's tab still holds its tunnel";
  EXPECT_EQ(kept->localPort, 40002);
  ws().close(b);
  ASSERT_EQ(stops(), 2);
  // The second recorded call, index 1, is project-b's close.
  EXPECT_EQ(testing::tunnelCallOf(fakeCore().callArguments(87, 1)),
            (testing::TunnelCall{"project-b", "europe-west1-b", "web", 22}));
}

TEST_F(Workspace, ClosingMovesTheActiveTabToItsLeftNeighbour) {
  const auto a = ws().openOverview(vm("a-vm"));
  const auto b = ws().openOverview(vm("b-vm"));
  const auto c = ws().openOverview(vm("c-vm"));
  ws().focus(a);
  // With a first in the strip, it has no left neighbour, so b becomes active. Closing c then
  // activates its left neighbour b. Closing d while b is active leaves b active. Closing the last
  // tab leaves none active.
  ws().close(a);
  EXPECT_EQ(value().activeId, b);
  ws().focus(c);
  ws().close(c);
  EXPECT_EQ(value().activeId, b);
  const auto d = ws().openOverview(vm("d-vm"));
  ws().focus(b);
  ws().close(d);
  EXPECT_EQ(value().activeId, b);
  ws().close(b);
  EXPECT_FALSE(value().activeId);
  // Only overviews were opened, so no tunnel was closed.
  EXPECT_EQ(stops(), 0);
}

TEST_F(Workspace, PinningKeepsPinnedTabsFirst) {
  const auto a = ws().openOverview(vm("a-vm"));
  const auto b = ws().openOverview(vm("b-vm"));
  const auto c = ws().openOverview(vm("c-vm"));
  // Pinning c moves it to the front: c a b. Pinning b puts it after the pinned c: c b a. Unpinning
  // c puts it first among the unpinned, after b: b c a.
  ws().togglePin(c);
  EXPECT_EQ(ids(), (std::vector<std::string>{c, a, b}));
  ws().togglePin(b);
  EXPECT_EQ(ids(), (std::vector<std::string>{c, b, a}));
  ws().togglePin(c);
  EXPECT_EQ(ids(), (std::vector<std::string>{b, c, a}));
}

TEST_F(Workspace, BulkClosingSparesPinnedTabs) {
  const auto a = ws().openOverview(vm("a-vm"));
  const auto b = ws().openOverview(vm("b-vm"));
  const auto c = ws().openOverview(vm("c-vm"));
  const auto d = ws().openOverview(vm("d-vm"));
  ws().togglePin(a);
  // An unknown id has nothing to its right, so nothing is closed.
  closeAll(ws().toRightOf("unknown"));
  EXPECT_EQ(value().sessions.size(), 4u);
  // The pinned a is first, so b, c and d are to its right and closed.
  closeAll(ws().toRightOf(a));
  EXPECT_EQ(ids(), (std::vector<std::string>{a}));
  const auto e = ws().openOverview(vm("e-vm"));
  const auto f = ws().openOverview(vm("f-vm"));
  // Everything but e except the pinned a is f, so a and e remain.
  closeAll(ws().othersOf(e));
  EXPECT_EQ(ids(), (std::vector<std::string>{a, e}));
  (void)b, (void)c, (void)d, (void)f;
}

TEST_F(Workspace, PinningTheLastMemberOfAGroupRemovesTheGroup) {
  const auto a = ws().openOverview(vm("a-vm"));
  // The first group is group-0, labelled with its member's VM name.
  const auto gid = ws().newGroupFromSession(a);
  EXPECT_EQ(gid, "group-0");
  EXPECT_EQ(value().groups.size(), 1u);
  EXPECT_EQ(value().groups[0].label, "a-vm");
  // Pinning takes a out of its group, and the group, left empty, is removed.
  ws().togglePin(a);
  EXPECT_TRUE(value().groups.empty());
  EXPECT_FALSE(value().sessions[0].groupId);
  // An unknown session makes no group and returns an empty id.
  EXPECT_EQ(ws().newGroupFromSession("nope"), "");
}

TEST_F(Workspace, GroupingByVmUsesNoIdWhenAllItsTabsArePinned) {
  const auto a = ws().openOverview(vm("a-vm"));
  ws().togglePin(a);
  // Every tab of a-vm is pinned, so no group is created and no id is used; the next group is still
  // group-0.
  ws().groupByVm(vm("a-vm").uniqueKey());
  EXPECT_TRUE(value().groups.empty());
  const auto b = ws().openOverview(vm("b-vm"));
  EXPECT_EQ(ws().newGroupFromSession(b), "group-0");
}

// The groups' palette, as the menu's dots and the theme's group colours both draw it.
TEST(GroupColours, EachHasItsNameAndItsShadeForEitherScheme) {
  struct Shades {
    state::GroupColor colour;
    const char* name;
    std::uint32_t dark;
    std::uint32_t light;
  };
  for (const Shades& c : {Shades{state::GroupColor::blue, "blue", 0xFF4C8DFF, 0xFF2F6FB0},
                          Shades{state::GroupColor::purple, "purple", 0xFFB877D6, 0xFFA34BA3},
                          Shades{state::GroupColor::green, "green", 0xFF4FB06A, 0xFF3B8D52},
                          Shades{state::GroupColor::amber, "amber", 0xFFE0A23B, 0xFFB37F1E},
                          Shades{state::GroupColor::red, "red", 0xFFE06A70, 0xFFC0444B},
                          Shades{state::GroupColor::grey, "grey", 0xFF9AA0A6, 0xFF6A737D}}) {
    EXPECT_EQ(state::groupColorName(c.colour), c.name);
    // true asks for the dark scheme's shade and false for the light one.
    EXPECT_EQ(state::groupColorArgb(c.colour, true), c.dark) << c.name;
    EXPECT_EQ(state::groupColorArgb(c.colour, false), c.light) << c.name;
  }
}

TEST_F(Workspace, NewGroupsTakeTheFirstUnusedColourThenCycle) {
  std::vector<std::string> sessions;
  for (int i = 0; i < 8; ++i) sessions.push_back(ws().openOverview(vm("vm-" + std::to_string(i))));
  const auto g0 = ws().newGroupFromSession(sessions[0]);
  // g0 takes blue and g1 purple. Recolouring g1 to green leaves purple unused, so the third group
  // takes purple.
  const auto g1 = ws().newGroupFromSession(sessions[1]);
  ws().recolorGroup(g1, state::GroupColor::green);
  EXPECT_EQ(value().groups[1].color, state::GroupColor::green);
  ws().newGroupFromSession(sessions[2]);
  EXPECT_EQ(value().groups[2].color, state::GroupColor::purple);
  // By the first-unused rule, groups 3 to 5 take amber, red and grey, so all six colours are in
  // use and the next ones cycle by group count.
  for (int i = 3; i < 6; ++i) ws().newGroupFromSession(sessions[static_cast<size_t>(i)]);
  ws().newGroupFromSession(sessions[6]);
  EXPECT_EQ(value().groups[6].color, state::GroupColor::blue) << "six used: 6 mod 6";
  ws().newGroupFromSession(sessions[7]);
  EXPECT_EQ(value().groups[7].color, state::GroupColor::purple) << "seven groups: 7 mod 6";
  ws().renameGroup(g0, "web tier");
  EXPECT_EQ(value().groups[0].label, "web tier");
}

TEST_F(Workspace, ReorderingPlacesTheDraggedTabBeforeTheTarget) {
  const auto a = ws().openOverview(vm("a-vm"));
  const auto b = ws().openOverview(vm("b-vm"));
  const auto c = ws().openOverview(vm("c-vm"));
  // a is placed before c: b a c. c is placed before b: c b a. Dragging a onto itself changes
  // nothing. An unknown target sends c to the end: b a c.
  ws().reorderSession(a, c);
  EXPECT_EQ(ids(), (std::vector<std::string>{b, a, c}));
  ws().reorderSession(c, b);
  EXPECT_EQ(ids(), (std::vector<std::string>{c, b, a}));
  ws().reorderSession(a, a);
  EXPECT_EQ(ids(), (std::vector<std::string>{c, b, a}));
  ws().reorderSession(c, "unknown");
  EXPECT_EQ(ids(), (std::vector<std::string>{b, a, c}));
}

TEST_F(Workspace, AGroupStaysTogetherWhenItsFirstMemberIsDraggedOut) {
  const auto a = ws().openOverview(vm("a-vm"));
  const auto b = ws().openOverview(vm("b-vm"));
  const auto c = ws().openOverview(vm("c-vm"));
  const auto gid = ws().newGroupFromSession(a);
  ws().addToGroup(b, gid);
  // a and b form a group. a moves before c, and b stays next to it: b a c.
  ws().reorderSession(a, c);
  EXPECT_EQ(ids(), (std::vector<std::string>{b, a, c}));
  // Ungrouping removes the group itself, not only its members' ids.
  ws().ungroup(gid);
  EXPECT_TRUE(value().groups.empty());
}

// The strip p | a b | [g1 g2] | c, with p pinned and g1, g2 a group: what one step of a tab gives.
TEST_F(Workspace, AStepMovesATabWithinItsPartOfTheStrip) {
  struct Case {
    const char* tab;
    int step;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"a", 1, {"p", "b", "a", "g1", "g2", "c"}},
      {"b", 1, {"p", "a", "g1", "g2", "b", "c"}},   // past the whole group
      {"c", -1, {"p", "a", "b", "c", "g1", "g2"}},  // past the whole group
      {"g1", 1, {"p", "a", "b", "g2", "g1", "c"}},
      {"g1", -1, {"p", "a", "b", "g1", "g2", "c"}},  // a grouped tab stays in its group
      {"g2", 1, {"p", "a", "b", "g1", "g2", "c"}},
      {"a", -1, {"p", "a", "b", "g1", "g2", "c"}},  // not among the pinned tabs
      {"p", 1, {"p", "a", "b", "g1", "g2", "c"}},   // nor a pinned one out of them
      {"c", 1, {"p", "a", "b", "g1", "g2", "c"}},   // the last stays last
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.tab) + " " + std::to_string(test.step));
    // Each case rebuilds the strip from nothing: closing every tab, reopening the six, then
    // pinning p and grouping g1 with g2.
    for (const auto& id : ids()) ws().close(id);
    std::map<std::string, std::string> idOf;
    for (const char* name : {"p", "a", "b", "g1", "g2", "c"})
      idOf[ws().openOverview(vm(name))] = name;
    // Reverse lookup from a short name to its session id, or an empty id when none matches.
    const auto named = [&](const std::string& name) {
      for (const auto& [id, shown] : idOf) {
        if (shown == name) return id;
      }
      return std::string();
    };
    ws().togglePin(named("p"));
    ws().addToGroup(named("g2"), ws().newGroupFromSession(named("g1")));
    ws().moveSession(named(test.tab), test.step);
    std::vector<std::string> shown;
    for (const auto& id : ids()) shown.push_back(idOf[id]);
    EXPECT_EQ(shown, test.after);
  }
}

TEST_F(Workspace, CountsTheLiveSessionsForTheCloseGuard) {
  ws().openOverview(vm("web"));
  ws().openSsh(vm("web"));
  ws().openSsh(vm("web"));
  ws().openSftp(vm("web"));
  // The overview is not live, while two terminals and one file browser are, giving 3.
  EXPECT_EQ(ws().liveSessionCount(), 3);
  EXPECT_TRUE(ws().hasLiveSessions());
}

}  // namespace
}  // namespace torvane::app::features::workspace
