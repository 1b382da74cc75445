// The SFTP tab's body in the workspace panel, against the fake native core: the user name and the
// port-22 tunnel before the dual view, hidden tabs too, its failures, a tab closed meanwhile, and
// its way back onto the VM's tunnel once the one it used is gone.
#include "app/src/features/workspace/bodies/sftp_tab.h"

#include <gtkmm/stack.h>

#include <functional>
#include <string>
#include <vector>

#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/ui/workspace/workspace_test_support.h"

namespace torvane::app::features::workspace {
namespace {

// Builds on the workspace panel test, with the fake native core programmed for a start that
// succeeds.
class SftpTabTest : public WorkspacePanelTest {
 protected:
  SftpTabTest() { program(); }

  // Replies queue up: a test that wants others starts again from nothing.
  void program(bool userKnown = true, bool tunnelOpens = true) {
    core().reset();
    // Either the user name or a native error, which the failure page shows after the SSH session
    // prefix.
    if (userKnown) {
      core().replyValue(testing::op("getUsername"), std::string("jane"));
    } else {
      core().replyNativeError(testing::op("getUsername"), "No account is active");
    }
    if (tunnelOpens) {
      // 40022 is the local port the tunnel reports; the later checks compare listings and
      // endpoints against it.
      core().replyValue(testing::op("startConnection"), uint16_t{40022});
    } else {
      core().replyTunnelFailure(testing::op("startConnection"), "permission_denied", "not allowed");
    }
    core().replyValue(testing::op("sftpListDir"), wire::makeList<RemoteFileEntry>());
    core().replyUnit(testing::op("stopConnection"));
  }

  // Null when the panel's body for id is not an SftpTab, so tests check it before calling view().
  SftpTab* tab(const std::string& id) { return dynamic_cast<SftpTab*>(panel().bodyOf(id)); }
  std::string page(const std::string& id) {
    // The first stack inside the tab decides the page, such as "connecting", "view" or "failure".
    // The page is empty when the tab has no stack.
    auto* stack = dynamic_cast<Gtk::Stack*>(ui::findFirst(
        *tab(id), [](Gtk::Widget& w) { return dynamic_cast<Gtk::Stack*>(&w) != nullptr; }));
    return stack ? stack->get_visible_child_name() : "";
  }
  std::string errorText(const std::string& id) {
    // Empty when the tab shows no error widget, so a comparison fails rather than dereferencing
    // null.
    Gtk::Widget* text = ui::findByName(*tab(id), "sftp-tab-error");
    return text ? ui::textOf(*text) : "";
  }
};

TEST_F(SftpTabTest, AHiddenTabOpensItsTunnelAndBuildsItsView) {
  // Holding getUsername keeps the tab on its connecting page until the test releases the reply.
  core().hold(testing::op("getUsername"));
  const std::string id = workspace().openSftp(vm("web-1"));
  // Opening another VM's overview takes the SFTP tab out of view, so the rest of the test runs on
  // a hidden tab.
  workspace().openOverview(vm("db-1"));
  settle();
  ASSERT_NE(tab(id), nullptr);
  EXPECT_EQ(page(id), "connecting");
  EXPECT_EQ(ui::textOf(*ui::findByName(*tab(id), "sftp-connecting")), "Connecting…");
  core().releaseOne(testing::op("getUsername"));
  ASSERT_TRUE(pumpUntil([&] { return tab(id)->view() != nullptr; }));
  EXPECT_EQ(page(id), "view");
  // Exactly one tunnel start, whose port the connection registry keeps under the key
  // project:zone:VM:22.
  EXPECT_EQ(core().callCount(testing::op("startConnection")), 1);
  const state::TunnelStatePtr tunnel =
      container().read(state::activeConnectionsProvider).find("proj-a:zone-a:web-1:22");
  ASSERT_TRUE(tunnel);
  EXPECT_EQ(tunnel->localPort, 40022);
  // The browser lists the user's home over that port.
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("sftpListDir")) == 1; }));
  EXPECT_EQ(ui::textOf(*ui::findByName(*tab(id)->view(), "sftp-browser-title")),
            "File Browser - web-1");
}

// What the listing calls sent: the user name and the folder.
struct Listing {
  // The user name sent with an sftpListDir call.
  std::string userName;
  // The remote folder that the call asked for.
  std::string path;
};

// A look-up of the OS Login name that ran out of time names the home after the address's local
// part; the first listing's key authorisation learns the name the VM knows, which the native core
// answers from then on. A listing that failed for another reason is left to its banner.
TEST_F(SftpTabTest, AFailedFirstListingTriesTheHomeOfTheNameTheLoginLearned) {
  // nameAfterTheLogin is the second getUsername reply, listings are the sftpListDir calls expected
  // in order, and errorShown says whether the banner stays.
  struct Case {
    const char* nameAfterTheLogin;
    std::vector<Listing> listings;
    bool errorShown;
  };
  for (const Case& c :
       {Case{"jane_example_com",
             {{"jane", "/home/jane"}, {"jane_example_com", "/home/jane_example_com"}},
             false},
        Case{"jane", {{"jane", "/home/jane"}}, true}}) {
    // Each case starts from an empty core: first the name jane, then the learned name, a first
    // listing that fails and a second that succeeds.
    core().reset();
    core().replyValue(testing::op("getUsername"), std::string("jane"));
    core().replyValue(testing::op("getUsername"), std::string(c.nameAfterTheLogin));
    core().replyValue(testing::op("startConnection"), uint16_t{40022});
    // The failing first listing is what makes the tab ask for the user name a second time.
    core().replyNativeError(testing::op("sftpListDir"), "No such file");
    core().replyValue(testing::op("sftpListDir"), wire::makeList<RemoteFileEntry>());
    core().replyUnit(testing::op("stopConnection"));
    const std::string id = workspace().openSftp(vm("web-1"));
    ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("getUsername")) == 2; }))
        << c.nameAfterTheLogin << ": asked again once the home could not be listed";
    settle();
    ASSERT_EQ(core().callCount(testing::op("sftpListDir")), static_cast<int>(c.listings.size()))
        << c.nameAfterTheLogin;
    for (size_t n = 0; n < c.listings.size(); ++n) {
      const torvane::testing::Bytes sent =
          core().callArguments(testing::op("sftpListDir"), static_cast<int>(n));
      wire::WireReader reader(sent.data(), sent.size());
      // The arguments are read in wire order. The leading string and the port are skipped, which
      // leaves the user name and the path.
      wire::readValue(reader, wire::Tag<std::string>{});
      wire::readValue(reader, wire::Tag<uint16_t>{});
      EXPECT_EQ(wire::readValue(reader, wire::Tag<std::string>{}), c.listings[n].userName) << n;
      EXPECT_EQ(wire::readValue(reader, wire::Tag<std::string>{}), c.listings[n].path) << n;
    }
    Gtk::Widget& view = *tab(id)->view();
    EXPECT_EQ(ui::textOf(*ui::findByName(view, "sftp-current-path")),
              c.errorShown ? "/home" : "/home/jane_example_com");
    // Only what is shown is found.
    EXPECT_EQ(ui::findByName(view, "sftp-error-banner") != nullptr, c.errorShown);
    // The count stays at two, so the retry does not ask for the name a third time.
    EXPECT_EQ(core().callCount(testing::op("getUsername")), 2) << "asked once";
    // Closing the tab lets the next case open a new one for the same VM, because a second request
    // would only focus this one.
    workspace().close(id);
    settle();
  }
}

TEST_F(SftpTabTest, FailuresStayUntilTheTabIsClosed) {
  // userKnown and tunnelOpens choose the replies that program queues; text is the whole failure
  // the tab must show.
  struct Case {
    bool userKnown;
    bool tunnelOpens;
    const char* text;
  };
  for (const Case& c :
       {Case{false, true, "Could not open the SSH session: No account is active"},
        // The tunnel's entry says why; the tab says it too.
        Case{true, false,
             "Could not open the SSH session: Tunnel could not be established: Permission "
             "denied. The account needs the IAP-secured Tunnel User role."}}) {
    // program resets the core, so this case's failure replaces the success replies queued by the
    // constructor.
    program(c.userKnown, c.tunnelOpens);
    const std::string id = workspace().openSftp(vm("web-1"));
    ASSERT_TRUE(pumpUntil([&] { return page(id) == "failure"; })) << c.text;
    EXPECT_EQ(errorText(id), c.text);
    EXPECT_EQ(tab(id)->view(), nullptr);
    // While the failed tab is open, asking for the same VM again returns its id instead of making
    // a new tab.
    EXPECT_EQ(workspace().openSftp(vm("web-1")), id) << "a second request focuses the failed tab";
    useSpanish(true);
    settle();
    // rfind from position 0 checks only that the Spanish text starts with the prefix; the rest is
    // not compared.
    EXPECT_EQ(errorText(id).rfind("No se pudo abrir la sesión SSH: ", 0), 0u);
    useSpanish(false);
    workspace().close(id);
    settle();
  }
}

// Queues tunnel ports 40022 and then 40023, so a tunnel opened a second time shows up as a change
// of port.
class SftpTabTunnel : public SftpTabTest {
 protected:
  SftpTabTunnel() {
    // Drops the single 40022 reply queued by the base constructor, so the two below are the only
    // ones.
    core().clearReplies(testing::op("startConnection"));
    core().replyValue(testing::op("startConnection"), uint16_t{40022});
    core().replyValue(testing::op("startConnection"), uint16_t{40023});
  }

  bool barShown(const std::string& id) {
    Gtk::Widget* bar = ui::findByName(*tab(id), "sftp-tunnel-closed");
    // The bar counts as shown only when it exists and is visible.
    return bar && bar->is_visible();
  }
  std::string browserPath(const std::string& id) {
    return tab(id)->view()->browser().notifier().state().currentPath;
  }
  // The tab of web-1, showing /var/log over the tunnel on port 40022.
  std::string openOnVarLog() {
    const std::string id = workspace().openSftp(vm("web-1"));
    EXPECT_TRUE(pumpUntil([&] { return tab(id)->view() != nullptr; }));
    // After the first listing, of the home folder, so that it cannot overtake this one.
    EXPECT_TRUE(pumpUntil([&] {
      const sftp::SftpBrowserState state = tab(id)->view()->browser().notifier().state();
      return !state.isLoading && state.currentPath == "/home/jane";
    }));
    // The tab then shows /var/log, the folder that the later checks expect to stay shown.
    torvane::testing::awaitFuture(tab(id)->view()->browser().notifier().navigateTo("/var/log"))
        .value();
    EXPECT_FALSE(barShown(id));
    return id;
  }
  int tunnelPort() {
    const state::TunnelStatePtr tunnel =
        container().read(state::activeConnectionsProvider).find("proj-a:zone-a:web-1:22");
    // 0 when the registry has no tunnel for web-1 or the tunnel has no local port yet.
    return tunnel && tunnel->localPort ? *tunnel->localPort : 0;
  }
  // The port the n-th listing went to.
  int listedOn(int n) {
    const torvane::testing::Bytes sent = core().callArguments(testing::op("sftpListDir"), n);
    wire::WireReader reader(sent.data(), sent.size());
    wire::readValue(reader, wire::Tag<std::string>{});
    // The port is the second value of a listing's arguments, after the leading string.
    return wire::readValue(reader, wire::Tag<uint16_t>{});
  }
  // The user's Refresh lists the folder on show through the tunnel as it is now.
  void expectRefreshThroughTheTunnel(const std::string& id) {
    // Counted before the press, so the wait below notices one new listing however many came
    // before.
    const int listings = core().callCount(testing::op("sftpListDir"));
    press("sftp-refresh");
    ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("sftpListDir")) > listings; }));
    settle();
    // The newest listing, at index count minus one, must have gone to the port the registry holds
    // now.
    EXPECT_EQ(listedOn(core().callCount(testing::op("sftpListDir")) - 1), tunnelPort());
    EXPECT_EQ(browserPath(id), "/var/log") << "the folder on show stays";
    sftp::SftpBrowserNotifier& browser = tab(id)->view()->browser().notifier();
    EXPECT_FALSE(browser.state().error.has_value()) << browser.state().error.value_or("");
  }
};

TEST_F(SftpTabTunnel, AClosedTunnelIsOfferedAgainAndTheFolderStaysShown) {
  const std::string id = openOnVarLog();
  sftp::SftpBrowserNotifier& browser = tab(id)->view()->browser().notifier();
  // The disconnect runs as a spawned task that is not awaited; settle lets it finish before the
  // bar is checked.
  async::spawn(container()
                   .notifier(state::activeConnectionsProvider)
                   .disconnect({"proj-a", "zone-a", "web-1"}, 22),
               "test disconnect");
  settle();
  ASSERT_TRUE(barShown(id));
  EXPECT_EQ(ui::textOf(*ui::findByName(*tab(id), "sftp-reconnect")), "Reconnect");
  // A refresh over the closed tunnel fails with an error that names the old port 40022.
  torvane::testing::awaitFuture(browser.refresh()).value();
  ASSERT_TRUE(browser.state().error.has_value());
  EXPECT_NE(browser.state().error->find("Tunnel is no longer open on port 40022"),
            std::string::npos);

  const int listings = core().callCount(testing::op("sftpListDir"));
  // Reconnect takes the second queued port, 40023, hides the bar and lists the folder again.
  press("sftp-reconnect");
  ASSERT_TRUE(pumpUntil([&] { return !barShown(id); }));
  ASSERT_TRUE(
      pumpUntil([&] { return core().callCount(testing::op("sftpListDir")) == listings + 1; }));
  settle();
  EXPECT_EQ(browserPath(id), "/var/log") << "the folder on show is listed again";
  EXPECT_FALSE(browser.state().error.has_value()) << "the listing went through the new tunnel";
  // The browser's remote endpoint now uses the port the registry holds, which is 40023.
  EXPECT_EQ(tab(id)->view()->browser().notifier().services().remote->endpoint().port, tunnelPort());
  expectRefreshThroughTheTunnel(id);
}

// The tunnel comes back on another port without the tab: the tab carries on over it by itself,
// with no bar to press; a refusal to use the old port is not shown as the state of things.
TEST_F(SftpTabTunnel, ATunnelBackOnANewPortIsFollowedWithNoButtonPressed) {
  // what names the case in the trace; bringBack brings the tunnel back on a new port without the
  // tab.
  struct Case {
    const char* what;
    std::function<void()> bringBack;
  };
  const Case cases[] = {
      {"reconnected by the health ticks after its process died",
       [this] {
         // The health check reports the process dead. The fake clock then moves two health
         // periods, with a settle between them so that each tick runs.
         core().replyValue(testing::op("checkConnectionHealth"), false);
         clock_.advance(state::ConnectionsNotifier::kHealthCheckPeriod);
         settle();
         clock_.advance(state::ConnectionsNotifier::kHealthCheckPeriod);
       }},
      {"opened again elsewhere",
       [this] {
         // A connect from outside the tab takes the next startConnection reply, 40023.
         async::spawn(container()
                          .notifier(state::activeConnectionsProvider)
                          .connect({"proj-a", "zone-a", "web-1"}, 22),
                      "test connect");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = openOnVarLog();
    c.bringBack();
    // 40023 is the second queued reply, so reaching it means the tunnel was started again.
    ASSERT_TRUE(pumpUntil([&] { return tunnelPort() == 40023; }));
    settle();
    EXPECT_FALSE(barShown(id)) << "nothing is left for the user to reconnect";
    EXPECT_EQ(tab(id)->view()->browser().notifier().services().remote->endpoint().port, 40023);
    expectRefreshThroughTheTunnel(id);
    workspace().close(id);
    settle();
    // Each case uses up both startConnection replies, so they are queued again for the next case.
    core().clearReplies(testing::op("startConnection"));
    core().replyValue(testing::op("startConnection"), uint16_t{40022});
    core().replyValue(testing::op("startConnection"), uint16_t{40023});
  }
}

TEST_F(SftpTabTest, ALostTunnelIsToldInTheUsersLanguageInTheBanner) {
  // Spanish is switched on before the tab opens, so every text the banner gets is produced in
  // Spanish.
  useSpanish(true);
  const std::string id = workspace().openSftp(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return tab(id)->view() != nullptr; }));
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("sftpListDir")) == 1; }));
  torvane::testing::awaitFuture(container()
                                    .notifier(state::activeConnectionsProvider)
                                    .disconnect({"proj-a", "zone-a", "web-1"}, 22));
  settle();
  press("sftp-refresh");
  Gtk::Widget* banner = ui::findByName(*tab(id), "sftp-error-text");
  ASSERT_TRUE(pumpUntil([&] { return banner && banner->is_visible(); }));
  const std::string text = ui::textOf(*banner);
  EXPECT_NE(text.find("El túnel ya no está abierto en el puerto 40022"), std::string::npos) << text;
  // The English word must not appear anywhere in the Spanish message.
  EXPECT_EQ(text.find("Tunnel"), std::string::npos) << text;
  workspace().close(id);
  settle();
}

TEST_F(SftpTabTest, AReconnectThatFailsSaysSoAndCanBeTriedAgain) {
  const std::string id = workspace().openSftp(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return tab(id)->view() != nullptr; }));
  torvane::testing::awaitFuture(container()
                                    .notifier(state::activeConnectionsProvider)
                                    .disconnect({"proj-a", "zone-a", "web-1"}, 22));
  settle();
  // The remaining replies are dropped, so the reconnect meets a permission failure.
  core().clearReplies(testing::op("startConnection"));
  core().replyTunnelFailure(testing::op("startConnection"), "permission_denied", "not allowed");
  press("sftp-reconnect");
  Gtk::Widget* bar = ui::findByName(*tab(id), "sftp-tunnel-closed");
  ASSERT_NE(bar, nullptr);
  // Why, as the tunnel's entry says, and its raw text under Details.
  ASSERT_TRUE(pumpUntil([&] {
    return ui::findByText(*bar,
                          "The tunnel to web-1 could not be opened again: Permission denied. The "
                          "account needs the IAP-secured Tunnel User role.") != nullptr;
  }));
  EXPECT_NE(ui::findByText(*bar, "not allowed"), nullptr) << "the raw text under Details";
  EXPECT_TRUE(bar->is_visible());
  // The button stays usable, so the reconnect can be tried again.
  EXPECT_TRUE(ui::findByName(*tab(id), "sftp-reconnect")->is_sensitive());
}

TEST_F(SftpTabTest, ATabClosedWhileItStartsBuildsNothing) {
  // Holding startConnection keeps the tab starting until after it is closed.
  core().hold(testing::op("startConnection"));
  const std::string id = workspace().openSftp(vm("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 1; }));
  workspace().close(id);
  settle();
  // Releasing the held reply after the close must build nothing; no listing call shows that no
  // view was made.
  core().releaseOne(testing::op("startConnection"));
  settle();
  EXPECT_EQ(core().callCount(testing::op("sftpListDir")), 0) << "no view was built";
}

}  // namespace
}  // namespace torvane::app::features::workspace
