// A running shell is not ended by a stray close: every way of closing its tab asks first, with
// Cancel focused, while a tab without a running shell closes at once. While an SSH tab connects,
// the keyboard stays in it, so Enter cannot reach the title bar.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "app/src/features/workspace/bodies/ssh_terminal_tab.h"
#include "app/src/features/workspace/strip/tab_menus.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/workspace/fake_ssh.h"
#include "tests/ui/workspace/overview_test_support.h"

namespace torvane::app::features::workspace {
namespace {

// The ways the user closes a tab; the others act on the overview on its left.
enum class ClosePath {
  closeButton,
  shortcut,
  tabMenuClose,
  // The overview sits left of the SSH tab. Closing others, or to the right of it, from the
  // overview's menu therefore closes the SSH tab.
  closeOthers,
  closeToTheRight,
  closeGroup
};
// The label is each path's SCOPED_TRACE, so a failure names the way of closing that broke.
const std::pair<ClosePath, const char*> kClosePaths[] = {
    {ClosePath::closeButton, "its close button"},
    {ClosePath::shortcut, "Ctrl+Shift+W while it is the current tab"},
    {ClosePath::tabMenuClose, "its menu's Close tab"},
    {ClosePath::closeOthers, "the other tab's Close others"},
    {ClosePath::closeToTheRight, "the other tab's Close tabs to the right"},
    {ClosePath::closeGroup, "its group's Close group"},
};

class SshTabSafetyTest : public OverviewTest {
 protected:
  // Replies are programmed once for the whole fixture. A case that needs a clean slate for each
  // iteration calls program() again.
  SshTabSafetyTest() { program(); }

  // Replies queue up, and a hold stays: each case starts again from nothing.
  void program() {
    // Drops queued replies and any hold left from an earlier iteration before queuing fresh
    // replies.
    core().reset();
    core().replyValue(testing::op("getUsername"), std::string("jane"));
    core().replyValue(testing::op("startConnection"), uint16_t{40022});
    core().replyValue(testing::op("authorizeSshKey"), std::string("jane"));
    core().replyValue(testing::op("pinHostKey"), std::string("ssh-ed25519"));
    core().replyValue(testing::op("getPinnedHostKeys"), wire::makeList<HostKeyFingerprint>());
    core().replyUnit(testing::op("stopConnection"));
  }

  SshTerminalTab* tab(const std::string& id) {
    // Null when the session has no body or its body is not an SSH terminal tab.
    return dynamic_cast<SshTerminalTab*>(panel().bodyOf(id));
  }
  bool isOpen(const std::string& id) { return panel().bodyOf(id) != nullptr; }
  // Returns a copy. For an unknown id it records a non-fatal failure and returns a default
  // session, so the caller keeps running.
  state::WorkspaceSession session(const std::string& id) {
    for (const state::WorkspaceSession& s : value().sessions) {
      if (s.id == id) return s;
    }
    ADD_FAILURE() << "no session " << id;
    return {};
  }
  bool inPhase(const std::string& id, TerminalPhase phase) {
    // False if pumpUntil gives up before the tab exists, has a controller and is in that phase.
    return pumpUntil([&] {
      return tab(id) && tab(id)->controller() && tab(id)->controller()->phase() == phase;
    });
  }
  // An SSH tab of web-1 beside the overview of web-2 on its left; `ssh` says what the client does.
  std::string sshTabBesideAnOverview(const nlohmann::json& ssh = nlohmann::json::object()) {
    // The overview is opened first so that it lies left of the SSH tab. Its id stays in other_ for
    // the menu paths and for closing it at the end of each case.
    other_ = workspace().openOverview(vm("web-2"));
    ssh_.behave(ssh);
    const std::string id = workspace().openSsh(vm("web-1"));
    settle();
    return id;
  }
  // Presses the close button on the strip's tab of that session (no tab is pinned here).
  void pressCloseOf(const std::string& id) {
    // Lays the strip out so its tab widgets exist. The session's position in value().sessions is
    // used as its position among labelledTabs, which holds only while their counts and order agree
    // and no tab is pinned.
    layOut();
    const auto& sessions = value().sessions;
    const auto at = std::find_if(sessions.begin(), sessions.end(),
                                 [&](const state::WorkspaceSession& s) { return s.id == id; });
    const std::vector<Gtk::Widget*> tabs = labelledTabs();
    ASSERT_EQ(tabs.size(), sessions.size());
    ASSERT_NE(at, sessions.end());
    auto* close = dynamic_cast<Gtk::Button*>(
        ui::findByName(*tabs[static_cast<size_t>(at - sessions.begin())], "workspace-tab-close"));
    ASSERT_NE(close, nullptr);
    close->clicked();
    settle();
  }
  std::string dialogText() {
    Gtk::Widget* text = byName("dialog-text");
    return text ? ui::textOf(*text) : "";
  }

  void closeBy(ClosePath path, const std::string& id) {
    switch (path) {
      case ClosePath::closeButton:
        pressCloseOf(id);
        // Returns at once because pressCloseOf has already settled.
        return;
      case ClosePath::shortcut:
        // The shortcut acts on the current tab, so the SSH tab is focused first.
        workspace().focus(id);
        settle();
        ui::testing::pressKey(root(), GDK_KEY_W, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
        break;
      case ClosePath::tabMenuClose:
        applyTabMenuChoice(context(), session(id), "close");
        break;
      case ClosePath::closeOthers:
        applyTabMenuChoice(context(), session(other_), "others");
        break;
      case ClosePath::closeToTheRight:
        applyTabMenuChoice(context(), session(other_), "right");
        break;
      case ClosePath::closeGroup:
        // closeBy runs three times for each path, and a group is made only when none exists. Later
        // calls reuse the first group, and at(0) throws if there is still none.
        if (value().groups.empty()) workspace().newGroupFromSession(id);
        applyGroupMenuChoice(context(), value().groups.at(0), "close");
        break;
    }
    settle();
  }

  FakeSsh ssh_;
  std::string other_;
};

TEST_F(SshTabSafetyTest, ClosingATabWhoseShellRunsAsksAndOnlyCloseEndsIt) {
  for (const auto& [path, label] : kClosePaths) {
    SCOPED_TRACE(label);
    // Starts accumulate over the loop. The count before this iteration is the index where the new
    // tab's ssh start appears.
    const size_t run = ssh_.starts().size();
    const std::string id = sshTabBesideAnOverview();
    ASSERT_TRUE(inPhase(id, TerminalPhase::connected));
    ASSERT_TRUE(pumpUntil([&] { return ssh_.starts().size() > run; }));
    const int pid = ssh_.starts().at(run)["pid"];

    // The first attempt is dismissed with Escape, the second with Cancel, and only the third is
    // confirmed. The same close path is used each time.
    closeBy(path, id);
    ASSERT_TRUE(byName("confirm-dialog"));
    EXPECT_EQ(ui::textOf(*byName("dialog-title")), "Close this terminal?");
    EXPECT_EQ(dialogText(), "A shell is still running in it. Closing ends it.");
    EXPECT_EQ(focusedName(), "dialog-cancel") << "the safe choice has the focus";
    ui::testing::pressKey(root(), GDK_KEY_Escape);
    settle();
    EXPECT_FALSE(byName("confirm-dialog"));
    EXPECT_TRUE(isOpen(id)) << "Escape keeps the tab";
    EXPECT_TRUE(processExists(pid)) << "and its shell";

    closeBy(path, id);
    press("dialog-cancel");
    EXPECT_TRUE(isOpen(id)) << "Cancel keeps the tab";

    closeBy(path, id);
    press("dialog-confirm");
    EXPECT_FALSE(isOpen(id));
    // The shell is gone once the tab closes. pumpUntil waits because the child ends after the tab
    // does.
    EXPECT_TRUE(pumpUntil([&] { return !processExists(pid); }));
    // The overview is closed too, so the next path starts from an empty strip.
    workspace().close(other_);
    settle();
  }
}

// Two connected SSH tabs lie right of the overview. Close others must name both in one prompt,
// using the plural wording.
TEST_F(SshTabSafetyTest, AskingCountsTheRunningShellsAmongTheTabsToClose) {
  const std::string first = sshTabBesideAnOverview();
  ASSERT_TRUE(inPhase(first, TerminalPhase::connected));
  const std::string second = workspace().openSsh(vm("web-3"));
  ASSERT_TRUE(inPhase(second, TerminalPhase::connected));
  applyTabMenuChoice(context(), session(other_), "others");
  ASSERT_TRUE(byName("confirm-dialog"));
  EXPECT_EQ(ui::textOf(*byName("dialog-title")), "Close 2 terminals?");
  EXPECT_EQ(dialogText(), "Shells are still running in them. Closing ends them.");
  press("dialog-confirm");
  // Only the overview remains after confirming.
  EXPECT_EQ(value().sessions.size(), 1u);
}

TEST_F(SshTabSafetyTest, ATabWithoutARunningShellClosesAtOnce) {
  // holdTunnel keeps the tunnel unanswered so the tab stays in connectingTunnel. exit 0 ends the
  // session so the tab reaches disconnected.
  struct Case {
    const char* label;
    nlohmann::json ssh;
    bool holdTunnel;
    TerminalPhase phase;
  };
  for (const Case& c :
       {Case{"still connecting", nlohmann::json::object(), true, TerminalPhase::connectingTunnel},
        Case{"session ended", {{"exit", 0}}, false, TerminalPhase::disconnected}}) {
    SCOPED_TRACE(c.label);
    // Resets the replies and clears the hold left by the previous iteration.
    program();
    if (c.holdTunnel) core().hold(testing::op("startConnection"));
    const std::string id = sshTabBesideAnOverview(c.ssh);
    ASSERT_TRUE(inPhase(id, c.phase));
    pressCloseOf(id);
    EXPECT_FALSE(byName("confirm-dialog"));
    EXPECT_FALSE(isOpen(id));
    // Releases the held reply so no call stays pending into the next iteration.
    if (c.holdTunnel) core().releaseOne(testing::op("startConnection"));
    workspace().close(other_);
    settle();
  }
}

TEST_F(SshTabSafetyTest, WhileTheSshTabConnectsTheKeyboardStaysInIt) {
  // Holding the tunnel keeps the new tab connecting long enough for its focus to be checked.
  core().hold(testing::op("startConnection"));
  openOverview();
  auto* ssh = dynamic_cast<Gtk::Button*>(byName("overview-ssh"));
  ASSERT_NE(ssh, nullptr);
  ASSERT_TRUE(ui::testing::focusOn(*ssh));
  ASSERT_EQ(focusedName(), "overview-ssh");
  ui::testing::pressKey(root(), GDK_KEY_Return);
  // Two sessions: the overview and the SSH tab that Enter opened.
  ASSERT_TRUE(pumpUntil([&] { return value().sessions.size() == 2; }))
      << "Enter on SSH opens its tab";
  const std::string id = value().sessions.back().id;
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 1; }));
  settle();
  // While connecting, focus is on the tab's own cancel button. The second check proves it sits
  // inside the new tab and not in the title bar.
  EXPECT_EQ(focusedName(), "ssh-cancel");
  EXPECT_TRUE(focused() && focused()->is_ancestor(*tab(id)));

  core().releaseOne(testing::op("startConnection"));
  ASSERT_TRUE(inPhase(id, TerminalPhase::connected));
  settle();
  // Once connected, focus moves to the VTE widget. Raw GtkWidget pointers are compared because the
  // terminal is a C widget.
  EXPECT_EQ(focused() ? focused()->gobj() : nullptr,
            reinterpret_cast<GtkWidget*>(tab(id)->controller()->terminal()))
      << "then the terminal has it";
  workspace().close(id);
  settle();
}

}  // namespace
}  // namespace torvane::app::features::workspace
