// The SSH tab's body against the fake native core and a fake ssh client: the user name, the
// tunnel and the key made ready before ssh starts, the screen of each phase, and nothing left
// running or open once the tab is closed.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/scrollbar.h>
#include <gtkmm/stack.h>
#include <vte/vte.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/src/features/workspace/bodies/ssh_terminal_tab.h"
#include "app/src/services/app_stylesheet.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/colour.h"
#include "platform/ui/theme_controller.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/workspace/fake_ssh.h"
#include "tests/ui/workspace/terminal_text.h"
#include "tests/ui/workspace/workspace_test_support.h"

namespace torvane::app::features::workspace {
namespace {

std::string hexOf(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

class SshTerminalTabTest : public WorkspacePanelTest {
 protected:
  SshTerminalTabTest() { program(); }

  // Replies queue up: a test that wants others starts again from nothing.
  void program(bool userKnown = true, bool tunnelOpens = true) {
    core().reset();
    if (userKnown)
      core().replyValue(testing::op("getUsername"), std::string("jane"));
    else
      core().replyNativeError(testing::op("getUsername"), "No account is active");
    // The first start fails when asked to; the next ones open.
    if (!tunnelOpens)
      core().replyTunnelFailure(testing::op("startConnection"), "permission_denied", "not allowed");
    core().replyValue(testing::op("startConnection"), uint16_t{40022});
    core().replyValue(testing::op("authorizeSshKey"), std::string("jane"));
    core().replyValue(testing::op("pinHostKey"), std::string("ssh-ed25519"));
    core().replyValue(testing::op("getPinnedHostKeys"), wire::makeList<HostKeyFingerprint>());
    core().replyUnit(testing::op("stopConnection"));
  }

  SshTerminalTab* tab(const std::string& id) {
    return dynamic_cast<SshTerminalTab*>(panel().bodyOf(id));
  }
  std::string page(const std::string& id) {
    auto* stack = dynamic_cast<Gtk::Stack*>(ui::findFirst(
        *tab(id), [](Gtk::Widget& w) { return dynamic_cast<Gtk::Stack*>(&w) != nullptr; }));
    return stack ? stack->get_visible_child_name() : "";
  }
  std::string errorText(const std::string& id) {
    Gtk::Widget* text = ui::findByName(*tab(id), "ssh-error-text");
    return text ? ui::textOf(*text) : "";
  }
  bool started(size_t runs) {
    return pumpUntil([&] { return ssh_.starts().size() >= runs; });
  }
  // Empty until the tab has booted, on the first idle after it opened.
  std::string terminalOf(const std::string& id) {
    const auto& controller = tab(id)->controller();
    return controller ? terminalText(controller->terminal()) : "";
  }

  // Shows `output` in an SSH tab in each theme and hands `check` its terminal and whether the
  // theme is dark.
  void inEachTheme(const std::string& output,
                   const std::function<void(GtkWidget* terminal, bool dark)>& check) {
    for (const ui::ThemeMode mode : {ui::ThemeMode::light, ui::ThemeMode::dark}) {
      const bool dark = mode == ui::ThemeMode::dark;
      SCOPED_TRACE(dark ? "dark" : "light");
      ui::ThemeController theme(services::appStylesheet(),
                                std::make_unique<ui::FixedColourSchemeSource>(), mode);
      ssh_.behave({{"chunks", {hexOf(output)}}});
      const std::string id = workspace().openSsh(vm("web-1"));
      ASSERT_TRUE(pumpUntil([&] { return terminalOf(id).find("plain") != std::string::npos; }));
      check(tab(id)->controller()->terminal(), dark);
      workspace().close(id);
      settle();
    }
  }

  FakeSsh ssh_;
};

// The key needs no tunnel: it is authorised on the VM beside the tunnel's opening, and ssh logs in
// only once it is.
TEST_F(SshTerminalTabTest, MakesTheKeyReadyBesideTheTunnelBeforeSshLogsIn) {
  core().hold(testing::op("authorizeSshKey"));
  core().hold(testing::op("startConnection"));
  const std::string id = workspace().openSsh(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("authorizeSshKey")) == 1; }));
  EXPECT_EQ(core().callCount(testing::op("startConnection")), 1) << "both start at once";
  const torvane::testing::Bytes authorizing = core().callArguments(testing::op("authorizeSshKey"));
  wire::WireReader reader(authorizing.data(), authorizing.size());
  EXPECT_EQ(wire::readValue(reader, wire::Tag<std::string>{}), "proj-a");
  EXPECT_EQ(wire::readValue(reader, wire::Tag<std::string>{}), "zone-a");
  EXPECT_EQ(wire::readValue(reader, wire::Tag<std::string>{}), "web-1");
  core().releaseOne(testing::op("startConnection"));
  settle();
  EXPECT_EQ(page(id), "connecting");
  EXPECT_TRUE(byText("Connecting…"));
  EXPECT_TRUE(ssh_.starts().empty()) << "ssh waits for the key";
  core().releaseOne(testing::op("authorizeSshKey"));
  ASSERT_TRUE(started(1));
  const auto args = ssh_.starts()[0]["args"].get<std::vector<std::string>>();
  const std::vector<std::string> head{"-p", "40022", "-o", "StrictHostKeyChecking=yes", "-o"};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), args.begin()));
  EXPECT_NE(std::find(args.begin(), args.end(), "HostKeyAlias=proj-a/zone-a/web-1"), args.end());
  EXPECT_NE(std::find(args.begin(), args.end(), "HostKeyAlgorithms=ssh-ed25519"), args.end())
      << "the kinds of the key pinned through the tab's tunnel";
  EXPECT_EQ(core().callCount(testing::op("pinHostKey")), 1);
  EXPECT_EQ(args.back(), "jane@localhost");
  EXPECT_EQ(args[args.size() - 2], "--");
  EXPECT_TRUE(pumpUntil([&] { return page(id) == "terminal"; }));
  workspace().close(id);
  settle();
}

TEST_F(SshTerminalTabTest, AUserNameThatCannotBeHadIsShownWithoutAButton) {
  program(false);
  const std::string id = workspace().openSsh(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return page(id) == "failure"; }));
  EXPECT_EQ(errorText(id), "Could not open the SSH session: No account is active");
  EXPECT_FALSE(ui::findByName(*tab(id), "ssh-retry"));
  settle();
  EXPECT_TRUE(ssh_.starts().empty());
}

state::ProjectAwareInstance withOsLogin(state::ProjectAwareInstance instance) {
  instance.instance.osLogin = true;
  return instance;
}

// The VM's own flag does not tell: OS Login may be turned on for its whole project. The key is
// authorised under the account's one name, so the login must use that name too.
TEST_F(SshTerminalTabTest, EveryVmLogsInUnderTheAccountsOneName) {
  for (const bool osLogin : {false, true}) {
    core().reset();
    core().replyValue(testing::op("getUsername"), std::string("jane_doe_example_com"));
    core().replyValue(testing::op("getGcloudAccountEmail"), std::string("Jane.Doe@example.com"));
    core().replyValue(testing::op("startConnection"), uint16_t{40022});
    core().replyValue(testing::op("authorizeSshKey"), std::string("jane_doe_example_com"));
    core().replyUnit(testing::op("stopConnection"));
    const size_t runs = ssh_.starts().size();
    state::ProjectAwareInstance instance = vm("web-1");
    instance.instance.osLogin = osLogin;
    const std::string id = workspace().openSsh(instance);
    ASSERT_TRUE(started(runs + 1)) << osLogin;
    EXPECT_EQ(ssh_.starts()[runs]["args"].back(), "jane_doe_example_com@localhost") << osLogin;
    EXPECT_EQ(core().callCount(testing::op("authorizeSshKey")), 1) << osLogin;
    workspace().close(id);
    settle();
  }
}

// A look-up that ran out of time gives the address's local part; the key's authorisation learns
// the name OS Login knows the account by, and ssh logs in under that one.
TEST_F(SshTerminalTabTest, SshLogsInUnderTheNameTheKeysAuthorisationLearned) {
  core().clearReplies(testing::op("authorizeSshKey"));
  core().replyValue(testing::op("authorizeSshKey"), std::string("jane_doe_example_com"));
  const std::string id = workspace().openSsh(withOsLogin(vm("web-1")));
  ASSERT_TRUE(started(1));
  EXPECT_EQ(ssh_.starts()[0]["args"].back(), "jane_doe_example_com@localhost");
  workspace().close(id);
  settle();
}

TEST_F(SshTerminalTabTest, AnOsLoginLookUpThatHangsHoldsBackNeitherTheTunnelNorTheKey) {
  core().replyValue(testing::op("getUsername"), std::string("jane"));
  core().hold(testing::op("getUsername"));
  const std::string id = workspace().openSsh(withOsLogin(vm("web-1")));
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 1; }))
      << "the tunnel opens while the user is looked up";
  ASSERT_TRUE(pumpUntil([&] {
    return container().read(state::activeConnectionsProvider).find("proj-a:zone-a:web-1:22") !=
           nullptr;
  }));
  settle();
  EXPECT_EQ(page(id), "connecting");
  EXPECT_EQ(ui::textOf(*byName("ssh-steps")), "Looking up your OS Login user…");
  EXPECT_EQ(core().callCount(testing::op("authorizeSshKey")), 1)
      << "the key is authorised meanwhile";
  EXPECT_TRUE(ssh_.starts().empty()) << "ssh waits for the name";
  core().releaseOne(testing::op("getUsername"));
  ASSERT_TRUE(started(1));
  EXPECT_EQ(ssh_.starts()[0]["args"].back(), "jane@localhost");
  workspace().close(id);
  settle();
}

TEST_F(SshTerminalTabTest, EachStepUnderWayIsShownUntilSshFirstSpeaks) {
  core().hold(testing::op("startConnection"));
  core().hold(testing::op("authorizeSshKey"));
  ssh_.behave({{"chunks", {"6c6f67696e3a20"}}});  // "login: "
  const std::string id = workspace().openSsh(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] {
    return core().callCount(testing::op("startConnection")) == 1 &&
           core().callCount(testing::op("authorizeSshKey")) == 1;
  }));
  settle();
  EXPECT_EQ(ui::textOf(*byName("ssh-steps")), "Opening the tunnel…\nAuthorising your key…")
      << "the user's name came at once";
  core().releaseOne(testing::op("startConnection"));
  settle();
  EXPECT_EQ(ui::textOf(*byName("ssh-steps")), "Authorising your key…");
  core().releaseOne(testing::op("authorizeSshKey"));
  ASSERT_TRUE(pumpUntil([&] { return page(id) == "terminal"; }));
  ASSERT_TRUE(pumpUntil([&] { return terminalOf(id).find("login:") != std::string::npos; }));
  EXPECT_TRUE(pumpUntil([&] { return byName("ssh-logging-in") == nullptr; }))
      << "the login bar goes once ssh speaks";
  workspace().close(id);
  settle();
}

// Cancel, wherever the connect stands: the tab goes, its hold on the tunnel with it (the tunnel
// is stopped), and nothing the connect was waiting for starts ssh afterwards.
TEST_F(SshTerminalTabTest, CancelStopsTheConnectWhereverItStands) {
  struct Case {
    const char* waitingFor;
    bool osLogin;
  };
  for (const Case& c : {Case{"startConnection", false}, Case{"getUsername", true},
                        Case{"authorizeSshKey", false}}) {
    program();
    core().replyValue(testing::op("getUsername"), std::string("jane"));
    core().hold(testing::op(c.waitingFor));
    state::ProjectAwareInstance instance = vm("web-1");
    instance.instance.osLogin = c.osLogin;
    const std::string id = workspace().openSsh(instance);
    ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op(c.waitingFor)) == 1; }))
        << c.waitingFor;
    settle();
    ASSERT_EQ(page(id), "connecting") << c.waitingFor;
    press("ssh-cancel");
    EXPECT_TRUE(value().sessions.empty()) << c.waitingFor;
    EXPECT_TRUE(workspace().tunnelHolds().empty()) << c.waitingFor;
    core().releaseOne(testing::op(c.waitingFor));
    EXPECT_TRUE(pumpUntil([&] {
      return container().read(state::activeConnectionsProvider).entries().empty();
    })) << c.waitingFor
        << ": the tunnel is stopped";
    settle();
    EXPECT_GE(core().callCount(testing::op("stopConnection")), 1) << c.waitingFor;
    EXPECT_TRUE(ssh_.starts().empty()) << c.waitingFor << ": ssh started after the cancel";
  }
}

TEST_F(SshTerminalTabTest, ARefusedUserNameSaysWhereTheNameComesFromInsteadOfOfferingRetry) {
  struct Case {
    bool osLogin;
    const char* operation;
    std::string name;
  };
  // A blank name, and one that ssh would read as an option.
  for (const Case& c :
       {Case{false, "getUsername", ""}, Case{true, "getUsername", "-oProxyCommand=x"}}) {
    SCOPED_TRACE(c.name);
    program();
    core().clearReplies(testing::op(c.operation));
    core().replyValue(testing::op(c.operation), c.name);
    state::ProjectAwareInstance instance = vm("web-1");
    instance.instance.osLogin = c.osLogin;
    const std::string id = workspace().openSsh(instance);
    ASSERT_TRUE(pumpUntil([&] { return page(id) == "failure"; }));
    EXPECT_NE(errorText(id).find("The user name"), std::string::npos) << errorText(id);
    EXPECT_FALSE(ui::findByName(*tab(id), "ssh-retry")) << "a retry would be refused again";
    Gtk::Widget* hint = ui::findByName(*tab(id), "ssh-name-hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(ui::textOf(*hint),
              "The user name comes from the active Google Cloud account. Switch to another "
              "account, then open a new SSH tab.");
    EXPECT_TRUE(ssh_.starts().empty());
    workspace().close(id);
    settle();
  }
}

// The cloud refused to write the key into the VM's metadata: no key ssh has can log in, so the
// tab says why instead of starting ssh into "Permission denied (publickey)"; a key that is only
// not known to be ready (any other failure) is tried.
TEST_F(SshTerminalTabTest, ARefusedKeyAuthorisationIsToldAndStartsNoSsh) {
  const std::string refused =
      "HTTP 403: Required 'compute.instances.setMetadata' permission for "
      "'projects/proj-a/zones/zone-a/instances/web-1'";
  core().clearReplies(testing::op("authorizeSshKey"));
  core().replyNativeError(testing::op("authorizeSshKey"), refused);
  core().replyValue(testing::op("authorizeSshKey"), std::string("jane"));
  const std::string id = workspace().openSsh(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return page(id) == "failure"; })) << page(id);
  EXPECT_EQ(errorText(id),
            "Could not open the SSH session: Your SSH key could not be authorised on the VM: "
            "Access denied. Check your GCP permissions.");
  EXPECT_NE(ui::findByText(*tab(id), refused), nullptr) << "the API's text under Details";
  EXPECT_TRUE(ssh_.starts().empty()) << "ssh would only be refused";

  press("ssh-retry");
  ASSERT_TRUE(started(1)) << "authorised on the second try";
  workspace().close(id);
  settle();

  core().replyNativeError(testing::op("authorizeSshKey"), "OS Login did not answer: timed out");
  const std::string next = workspace().openSsh(vm("web-2"));
  ASSERT_TRUE(started(2)) << "a key that may be authorised already is tried";
  workspace().close(next);
  settle();
}

TEST_F(SshTerminalTabTest, ATunnelThatDoesNotOpenOffersRetryWhichAsksForItAgain) {
  program(true, false);
  const std::string id = workspace().openSsh(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return page(id) == "failure"; }));
  // Why, as the tunnel's entry says, and its raw text under Details.
  EXPECT_EQ(errorText(id),
            "Could not open the SSH session: Tunnel could not be established: Permission denied. "
            "The account needs the IAP-secured Tunnel User role.");
  EXPECT_NE(ui::findByText(*tab(id), "not allowed"), nullptr);
  EXPECT_FALSE(ui::findByName(*tab(id), "ssh-name-hint"));
  press("ssh-retry");
  ASSERT_TRUE(started(1));
  EXPECT_EQ(core().callCount(testing::op("startConnection")), 2);
  EXPECT_TRUE(pumpUntil([&] { return page(id) == "terminal"; }));
  workspace().close(id);
  settle();
}

TEST_F(SshTerminalTabTest, AnEndedSessionStaysReadableAboveReconnectWhichContinuesBelowIt) {
  ssh_.behave({{"chunks", {"66697273742072756e0d0a"}}, {"exit", 0}});  // "first run"
  const std::string id = workspace().openSsh(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return byName("ssh-ended") != nullptr; }));
  EXPECT_EQ(page(id), "terminal");
  EXPECT_TRUE(byText("Session ended."));
  ASSERT_TRUE(pumpUntil([&] { return terminalOf(id).find("first run") != std::string::npos; }));

  // Shown again after another tab was, with the same output.
  const std::string other = workspace().openOverview(vm("web-2"));
  settle();
  workspace().focus(id);
  settle();
  EXPECT_NE(terminalOf(id).find("first run"), std::string::npos);
  (void)other;

  ssh_.behave({{"chunks", {"7365636f6e642072756e0d0a"}}});  // "second run"
  press("ssh-reconnect");
  ASSERT_TRUE(started(2));
  ASSERT_TRUE(pumpUntil([&] { return terminalOf(id).find("second run") != std::string::npos; }));
  EXPECT_LT(terminalOf(id).find("first run"), terminalOf(id).find("second run"));
  EXPECT_FALSE(byName("ssh-ended"));
  EXPECT_EQ(core().callCount(testing::op("startConnection")), 2);
  workspace().close(id);
  settle();
}

// The session ends because its tunnel's process died; the health ticks open the tunnel again on a
// new port. The ended bar says so at each step, and its Reconnect logs in over the new port.
TEST_F(SshTerminalTabTest, ASessionEndedWithItsTunnelSaysWhereTheTunnelIsAndReconnectsOverIt) {
  ssh_.behave({{"exit", 255}});
  const std::string id = workspace().openSsh(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return byName("ssh-ended") != nullptr; }));
  EXPECT_TRUE(byText("Session ended."));
  EXPECT_FALSE(byName("ssh-ended-tunnel")) << "its tunnel is where the session used it";

  core().replyValue(testing::op("checkConnectionHealth"), false);
  clock_.advance(state::ConnectionsNotifier::kHealthCheckPeriod);
  ASSERT_TRUE(pumpUntil([&] { return byName("ssh-ended-tunnel") != nullptr; }));
  EXPECT_EQ(ui::textOf(*byName("ssh-ended-tunnel")), "The tunnel to web-1 is being reconnected.");

  core().clearReplies(testing::op("startConnection"));
  core().replyValue(testing::op("startConnection"), uint16_t{40023});
  core().replyValue(testing::op("checkConnectionHealth"), true);
  clock_.advance(state::ConnectionsNotifier::kHealthCheckPeriod);
  ASSERT_TRUE(pumpUntil([&] {
    Gtk::Widget* words = byName("ssh-ended-tunnel");
    return words && ui::textOf(*words) ==
                        "The tunnel to web-1 is open again: Reconnect starts a new session over "
                        "it.";
  }));
  useSpanish(true);
  settle();
  EXPECT_EQ(ui::textOf(*byName("ssh-ended-tunnel")).find("The tunnel"), std::string::npos);
  useSpanish(false);

  ssh_.behave({{"chunks", {"6261636b0d0a"}}});  // "back"
  press("ssh-reconnect");
  ASSERT_TRUE(started(2));
  const auto args = ssh_.starts()[1]["args"].get<std::vector<std::string>>();
  ASSERT_GE(args.size(), 2u);
  EXPECT_EQ(args[1], "40023") << "over the restored tunnel";
  ASSERT_TRUE(pumpUntil([&] { return terminalOf(id).find("back") != std::string::npos; }));
  EXPECT_FALSE(byName("ssh-ended"));
  workspace().close(id);
  settle();
}

TEST_F(SshTerminalTabTest, ClosingTheTabWhileItsTunnelOpensLeavesNoTunnelAndNoClient) {
  core().hold(testing::op("startConnection"));
  const std::string id = workspace().openSsh(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 1; }));
  workspace().close(id);
  settle();
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 1) << "the last hold went";
  core().releaseOne(testing::op("startConnection"));
  EXPECT_TRUE(pumpUntil([&] { return core().callCount(testing::op("stopConnection")) == 2; }))
      << "the tunnel that opened after all is stopped";
  settle();
  EXPECT_TRUE(container().read(state::activeConnectionsProvider).entries().empty());
  EXPECT_TRUE(ssh_.starts().empty());
}

TEST_F(SshTerminalTabTest, ClosingARunningTabStopsItsClient) {
  const std::string id = workspace().openSsh(vm("web-1"));
  ASSERT_TRUE(started(1));
  const int pid = ssh_.starts()[0]["pid"];
  workspace().close(id);
  EXPECT_TRUE(pumpUntil([&] { return !processExists(pid); }));
  EXPECT_EQ(ssh_.signals(), std::vector<int>{SIGTERM});
}

// What `ls --color` and prompts draw in: each of the 16 colours a program picks by number, normal
// (30-37) and bright (90-97), on the terminal's ground of the theme shown.
TEST_F(SshTerminalTabTest, EveryColourOfTheTerminalReadsOnItsGroundInBothThemes) {
  std::string output;
  for (int colour = 0; colour < 16; ++colour) {
    const int code = colour < 8 ? 30 + colour : 90 + colour - 8;
    output += "\x1b[" + std::to_string(code) + "mhue" + std::to_string(colour) + "x\x1b[0m ";
  }
  output += "plain\r\n";
  inEachTheme(output, [](GtkWidget* terminal, bool dark) {
    const auto plain = drawnColoursOf(terminal, "plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(ui::relativeLuminance(plain->background) < 0.5, dark)
        << "the ground follows the theme";
    EXPECT_GE(ui::contrastRatio(plain->foreground, plain->background), 4.5);
    for (int colour = 0; colour < 16; ++colour) {
      const auto drawn = drawnColoursOf(terminal, "hue" + std::to_string(colour) + "x");
      ASSERT_TRUE(drawn) << colour;
      EXPECT_GE(ui::contrastRatio(drawn->foreground, drawn->background), 4.5)
          << "colour " << colour << ": " << ui::hexColour(drawn->foreground) << " on "
          << ui::hexColour(drawn->background);
    }
  });
}

// What `ls --color` draws on a background by its defaults (a sticky other-writable folder such as
// /tmp black on green, an other-writable one blue on green, set-user-id white on red, set-group-id
// black on yellow, a pipe yellow on black), and, beyond them, each of the 16 text colours on each
// of the 16 backgrounds a program picks by number: every one reads at 4.5:1 or better as drawn.
TEST_F(SshTerminalTabTest, EveryTextColourReadsOnEveryNumberedBackgroundInBothThemes) {
  const std::pair<const char*, const char*> lsPairs[] = {
      {"30;42", "tmp"}, {"34;42", "pub"}, {"37;41", "suid"}, {"30;43", "sgid"}, {"40;33", "fifo"}};
  std::string output;
  for (const auto& [codes, name] : lsPairs) {
    output += std::string("\x1b[") + codes + "m" + name + "\x1b[0m ";
  }
  output += "\r\n";
  const auto codeOf = [](int colour, int normal, int bright) {
    return std::to_string(colour < 8 ? normal + colour : bright + colour - 8);
  };
  for (int back = 0; back < 16; ++back) {
    for (int text = 0; text < 16; ++text) {
      output += "\x1b[" + codeOf(text, 30, 90) + ";" + codeOf(back, 40, 100) + "m" +
                static_cast<char>('a' + text) + static_cast<char>('A' + back) + "x\x1b[0m ";
    }
    output += "\r\n";
  }
  output += "plain\r\n";
  inEachTheme(output, [&lsPairs](GtkWidget* terminal, bool) {
    const auto expectReads = [&](const std::string& shown) {
      const auto drawn = drawnColoursOf(terminal, shown);
      ASSERT_TRUE(drawn) << shown;
      EXPECT_GE(ui::contrastRatio(drawn->foreground, drawn->background), 4.5)
          << shown << ": " << ui::hexColour(drawn->foreground) << " on "
          << ui::hexColour(drawn->background);
    };
    for (const auto& [codes, name] : lsPairs) expectReads(name);
    for (int back = 0; back < 16; ++back) {
      for (int text = 0; text < 16; ++text) {
        expectReads({static_cast<char>('a' + text), static_cast<char>('A' + back), 'x'});
      }
    }
  });
}

TEST_F(SshTerminalTabTest, TheTerminalScrollsBackWithAScrollbar) {
  const std::string id = workspace().openSsh(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return page(id) == "terminal"; }));
  auto* scrollbar = dynamic_cast<Gtk::Scrollbar*>(byName("ssh-scrollbar"));
  ASSERT_NE(scrollbar, nullptr);
  EXPECT_EQ(scrollbar->get_adjustment()->gobj(),
            gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tab(id)->controller()->terminal())));
  workspace().close(id);
  settle();
}

// The secondary button and the Menu key open Copy and Paste; Copy takes the selection to the
// clipboard, Paste types the clipboard into the session (its terminal echoes it back).
TEST_F(SshTerminalTabTest, TheTerminalMenuCopiesTheSelectionAndPastes) {
  ssh_.behave({{"chunks", {hexOf("remote words\r\n")}}});
  const std::string id = workspace().openSsh(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return terminalOf(id).find("remote words") != std::string::npos; }));
  GtkWidget* terminal = tab(id)->controller()->terminal();
  vte_terminal_select_all(VTE_TERMINAL(terminal));
  Gtk::Menu* menu = rightClick(*Glib::wrap(terminal));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->get_name(), "terminal-menu");
  EXPECT_EQ(labelsOf(*menu), (std::vector<std::string>{"Copy", "Paste"}));
  choose(*menu, "terminal-menu-copy");
  auto clipboard = Gtk::Clipboard::get();
  EXPECT_TRUE(pumpUntil(
      [&] { return clipboard->wait_for_text().find("remote words") != std::string::npos; }));

  clipboard->set_text("typed-by-paste");
  gtk_widget_grab_focus(terminal);
  ui::testing::pressKey(*Glib::wrap(terminal), GDK_KEY_Menu);
  settle();
  const auto menus = menusOf(panel());
  ASSERT_EQ(menus.size(), 1u) << "the Menu key opens it too";
  choose(*menus[0], "terminal-menu-paste");
  EXPECT_TRUE(
      pumpUntil([&] { return terminalOf(id).find("typed-by-paste") != std::string::npos; }));
  workspace().close(id);
  settle();
}

}  // namespace
}  // namespace torvane::app::features::workspace

namespace torvane::app::features::workspace {
namespace {

// The tab keys from inside a running terminal: the workspace takes them before the shell does, so
// a terminal tab is no trap, and the shell never sees them.
TEST_F(SshTerminalTabTest, TheTabKeysWorkFromInsideTheTerminal) {
  ssh_.behave({{"chunks", {hexOf("$ ")}}});
  workspace().openOverview(vm("a"));
  const std::string id = workspace().openSsh(vm("web-1"));
  workspace().openOverview(vm("b"));
  workspace().focus(id);
  ASSERT_TRUE(pumpUntil([&] { return page(id) == "terminal"; }));
  ASSERT_TRUE(pumpUntil([&] { return terminalOf(id).find("$") != std::string::npos; }));
  GtkWidget* terminal = tab(id)->controller()->terminal();
  const auto keyInTerminal = [&](guint key, guint modifiers) {
    workspace().focus(id);
    settle();
    ASSERT_TRUE(ui::testing::focusOn(*Glib::wrap(terminal)));
    ui::testing::pressKey(panel(), key, modifiers);
    settle();
  };
  const auto activeName = [&] {
    for (const auto& s : value().sessions) {
      if (s.id == value().activeId) return s.instance.instance.name;
    }
    return std::string();
  };
  // What the terminal takes it shows: the pseudo-terminal echoes it.
  keyInTerminal(GDK_KEY_x, 0);
  ASSERT_TRUE(pumpUntil([&] { return terminalOf(id).find("$ x") != std::string::npos; }));

  struct Case {
    const char* what;
    guint key;
    guint modifiers;
    const char* active;
  };
  const Case switches[] = {
      {"Ctrl+Page Down", GDK_KEY_Page_Down, GDK_CONTROL_MASK, "b"},
      {"Ctrl+Page Up", GDK_KEY_Page_Up, GDK_CONTROL_MASK, "a"},
      {"Alt+1", GDK_KEY_1, GDK_MOD1_MASK, "a"},
      {"Alt+3", GDK_KEY_3, GDK_MOD1_MASK, "b"},
  };
  for (const Case& test : switches) {
    SCOPED_TRACE(test.what);
    keyInTerminal(test.key, test.modifiers);
    EXPECT_EQ(activeName(), test.active);
  }
  keyInTerminal(GDK_KEY_Page_Down, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  EXPECT_EQ(order(), (std::vector<std::string>{"a", "b", "web-1"}));
  keyInTerminal(GDK_KEY_Page_Up, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  EXPECT_EQ(order(), (std::vector<std::string>{"a", "web-1", "b"}));
  EXPECT_EQ(activeName(), "web-1") << "a moved tab stays the current one";
  // The keyboard is back in the terminal once its tab is: the next key reaches the shell.
  keyInTerminal(GDK_KEY_y, 0);
  ASSERT_TRUE(pumpUntil([&] { return terminalOf(id).find("$ xy") != std::string::npos; }));
  EXPECT_EQ(terminalOf(id).find("^["), std::string::npos) << terminalOf(id);
  workspace().close(id);
  settle();
}

}  // namespace
}  // namespace torvane::app::features::workspace
