// The SSH terminal session against a fake ssh client: the exact command line, environment and
// terminal of the child, the phases, reconnecting below the old output, and stopping and reaping.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <signal.h>
#include <unistd.h>
#include <vte/vte.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/src/features/workspace/terminal/ssh_terminal_controller.h"
#include "platform/async/failure.h"
#include "tests/fixtures/screen_harness/screen_test.h"
#include "tests/fixtures/support/temp_dir.h"
#include "tests/ui/workspace/fake_ssh.h"
#include "tests/ui/workspace/terminal_text.h"

namespace torvane::app::features::workspace {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using torvane::testing::awaitFuture;

// Variables set around one test and put back afterwards.
class ScopedVariables {
 public:
  explicit ScopedVariables(const std::map<std::string, std::optional<std::string>>& values) {
    // The prior value of each name is recorded first, as nullopt when it was unset, then the name
    // is set or unset. A map key is unique, so each name is saved once.
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  ~ScopedVariables() {
    // Each recorded name is put back to its recorded value, or removed if it was unset before.
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

class SshTerminalControllerTest : public testing::ScreenTest {
 protected:
  // Each option counts its calls and returns the fixture's override when one is set, otherwise a
  // ready default. The lambdas capture `this`, so fields changed between calls are read when the
  // controller calls them. The user is captured by value.
  std::shared_ptr<SshTerminalController> makeController(const std::string& user = "jane") {
    SshTerminalOptions options;
    options.userName = [this, user]() -> async::Future<std::string> {
      ++nameCalls_;
      // The same stored future is handed out on every call until the test replaces it, and it is
      // never cleared here.
      if (nameReply_) return *nameReply_;
      return async::Future<std::string>::ready(user);
    };
    options.hostKeyAlias = "proj/zone-b/web-1";
    options.tunnelProvider = [this]() -> async::Future<std::optional<int>> {
      ++tunnelCalls_;
      if (tunnelReply_) return *tunnelReply_;
      return async::Future<std::optional<int>>::ready(port_);
    };
    options.prepareLogin = [this, user] {
      ++prepareCalls_;
      // Records how many ssh starts had happened when the login was prepared, so a test can show
      // the key was ready before ssh ran.
      startsWhenPrepared_.push_back(ssh_.starts().size());
      if (preparedReply_) return preparedReply_();
      return async::Future<std::string>::ready(user);
    };
    // Both are read at call time, so a loop can change supportDir_ and identity_ between
    // controllers.
    options.supportDirectory = [this] {
      return supportDir_;
    };
    options.identityFile = [this] {
      return identity_;
    };
    options.pinHostKey = [this](int port) {
      // The port is recorded, which lets tests check that pinning went through the session's
      // tunnel.
      pinPorts_.push_back(port);
      if (pinReply_) return pinReply_();
      return async::Future<std::string>::ready("ssh-ed25519");
    };
    options.findHostKeyChange = [this](int port) {
      hostKeyChecks_.push_back(port);
      // nullopt means no change is reported; tests set hostKeyChange_ to give one.
      return async::Future<std::optional<host_keys::HostKeyChange>>::ready(hostKeyChange_);
    };
    options.clock = &clock_;
    auto controller = SshTerminalController::create(options);
    // A terminal is always shown in a window; one that never was warns when it goes.
    if (!shelf_.get_parent()) show(shelf_);
    shelf_.pack_start(*Glib::wrap(controller->terminal()), Gtk::PACK_SHRINK);
    // Only changes are recorded: a repeated phase or repeated steps are dropped, so phases_ and
    // steps_ are sequences of transitions. The listener holds a raw pointer, so it does not keep
    // the controller alive.
    controller->setPhaseListener([this, raw = controller.get()] {
      if (phases_.empty() || phases_.back() != raw->phase()) phases_.push_back(raw->phase());
      if (steps_.empty() || !(steps_.back() == raw->steps())) steps_.push_back(raw->steps());
    });
    return controller;
  }

  bool started(size_t runs) {
    // A total over the test: every controller shares ssh_, so a loop asks for i + 1 starts.
    return pumpUntil([&] { return ssh_.starts().size() >= runs; });
  }
  bool shows(SshTerminalController& c, const std::string& text) {
    return pumpUntil([&] { return terminalText(c.terminal()).find(text) != std::string::npos; });
  }

  void TearDown() override {
    // Terminals are removed from the shelf before the fixture's widgets go away.
    for (Gtk::Widget* child : shelf_.get_children()) shelf_.remove(*child);
  }

  Gtk::Box shelf_;
  FakeSsh ssh_;
  fixtures::TempDir support_{"torvane-support"};
  fs::path supportDir_ = support_.path();
  std::optional<fs::path> identity_;
  // Setting this to nullopt makes the tunnel fail.
  std::optional<int> port_ = 40022;
  std::optional<async::Future<std::optional<int>>> tunnelReply_;
  std::optional<async::Future<std::string>> nameReply_;
  // What preparing the login gives back; unset: the name looked up.
  std::function<async::Future<std::string>()> preparedReply_;
  int tunnelCalls_ = 0;
  int nameCalls_ = 0;
  int prepareCalls_ = 0;
  std::vector<size_t> startsWhenPrepared_;
  std::vector<TerminalPhase> phases_;
  // What pinning the host key gives back; unset: the VM's pin is an ED25519 key.
  std::function<async::Future<std::string>()> pinReply_;
  std::vector<int> pinPorts_;
  std::optional<host_keys::HostKeyChange> hostKeyChange_;
  std::vector<int> hostKeyChecks_;
  std::vector<ConnectSteps> steps_;
};

std::vector<std::string> strings(const json& array) {
  return array.get<std::vector<std::string>>();
}

TEST_F(SshTerminalControllerTest, RunsSshWithOneArgumentEachAndTheDestinationAfterTheOptionsEnd) {
  struct Case {
    std::string user;
    std::string supportDir;
    std::optional<std::string> identity;
    std::vector<std::string> expected;
  };
  const fs::path base = support_.path();
  const std::string plain = (base / "plain").string();
  const std::string spaced = (base / "my data").string();
  const std::string percent = (base / "100%").string();
  // The second case's support path contains a blank, so its known-hosts path is wrapped in double
  // quotes inside the option value. Its identity path has no blank and is passed unquoted after
  // -i. The third case's % is doubled in both places. -i and IdentitiesOnly appear only when an
  // identity is given, and "--" always comes just before user@localhost.
  const std::vector<Case> cases{
      {"jane",
       plain,
       std::nullopt,
       {"-p", "40022", "-o", "StrictHostKeyChecking=yes", "-o",
        "UserKnownHostsFile=" + plain + "/ssh_known_hosts", "-o", "GlobalKnownHostsFile=/dev/null",
        "-o", "KnownHostsCommand=none", "-o", "UpdateHostKeys=no", "-o",
        "HostKeyAlias=proj/zone-b/web-1", "-o", "HostKeyAlgorithms=ssh-ed25519", "--",
        "jane@localhost"}},
      {"o'neil\"x",
       spaced,
       plain + "/google_compute_engine",
       {"-p", "40022",
        "-o", "StrictHostKeyChecking=yes",
        "-o", "UserKnownHostsFile=\"" + spaced + "/ssh_known_hosts\"",
        "-o", "GlobalKnownHostsFile=/dev/null",
        "-o", "KnownHostsCommand=none",
        "-o", "UpdateHostKeys=no",
        "-o", "HostKeyAlias=proj/zone-b/web-1",
        "-o", "HostKeyAlgorithms=ssh-ed25519",
        "-i", plain + "/google_compute_engine",
        "-o", "IdentitiesOnly=yes",
        "--", "o'neil\"x@localhost"}},
      {"jane",
       percent,
       percent + "/key",
       {"-p", "40022",
        "-o", "StrictHostKeyChecking=yes",
        "-o", "UserKnownHostsFile=" + base.string() + "/100%%/ssh_known_hosts",
        "-o", "GlobalKnownHostsFile=/dev/null",
        "-o", "KnownHostsCommand=none",
        "-o", "UpdateHostKeys=no",
        "-o", "HostKeyAlias=proj/zone-b/web-1",
        "-o", "HostKeyAlgorithms=ssh-ed25519",
        "-i", base.string() + "/100%%/key",
        "-o", "IdentitiesOnly=yes",
        "--", "jane@localhost"}},
  };
  // Every client exits at once, and each loop waits for disconnected before the next controller
  // starts. The result of that wait is not checked.
  ssh_.behave({{"exit", 0}});
  for (size_t i = 0; i < cases.size(); ++i) {
    supportDir_ = cases[i].supportDir;
    identity_ = cases[i].identity;
    auto controller = makeController(cases[i].user);
    async::spawn(controller->start());
    ASSERT_TRUE(started(i + 1)) << cases[i].user;
    EXPECT_EQ(strings(ssh_.starts()[i]["args"]), cases[i].expected) << cases[i].user;
    pumpUntil([&] { return controller->phase() == TerminalPhase::disconnected; });
  }
}

// The key is pinned through the tunnel before ssh starts; ssh itself never pins, and offers only
// the kinds of the pins, whatever the user's own configuration prefers.
TEST_F(SshTerminalControllerTest, SshTakesOnlyAKeyPinnedBeforeItStarts) {
  struct Case {
    const char* what;
    std::function<async::Future<std::string>()> pinned;
    // nullopt means no HostKeyAlgorithms option may appear. The test checks that with find_if
    // reaching the end.
    std::optional<std::string> algorithms;  // none: no HostKeyAlgorithms option
  };
  const std::vector<Case> cases{
      {"an ED25519 pin", [] { return async::Future<std::string>::ready("ssh-ed25519"); },
       "HostKeyAlgorithms=ssh-ed25519"},
      {"pins of two kinds",
       [] { return async::Future<std::string>::ready("rsa-sha2-512,rsa-sha2-256,ssh-ed25519"); },
       "HostKeyAlgorithms=rsa-sha2-512,rsa-sha2-256,ssh-ed25519"},
      {"pinning failed: ssh finds no pin it could take",
       [] {
         // When pinning fails, the algorithms option is left out. StrictHostKeyChecking=yes still
         // holds, as checked below.
         return async::Future<std::string>::failed(
             std::make_exception_ptr(async::GenericFailure("unreachable")));
       },
       std::nullopt},
  };
  ssh_.behave({{"exit", 0}});
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    pinReply_ = cases[i].pinned;
    auto controller = makeController();
    async::spawn(controller->start());
    ASSERT_TRUE(started(i + 1));
    EXPECT_EQ(pinPorts_.back(), 40022) << "pinned through the session's tunnel";
    const std::vector<std::string> args = strings(ssh_.starts()[i]["args"]);
    // A fixed position: "-p", the port and "-o" come first, so index 3 holds the value of the
    // first -o.
    EXPECT_EQ(args[3], "StrictHostKeyChecking=yes");
    EXPECT_NE(std::find(args.begin(), args.end(), "UpdateHostKeys=no"), args.end());
    const auto algorithms = std::find_if(args.begin(), args.end(), [](const std::string& arg) {
      return arg.starts_with("HostKeyAlgorithms=");
    });
    if (cases[i].algorithms) {
      ASSERT_NE(algorithms, args.end());
      EXPECT_EQ(*algorithms, *cases[i].algorithms);
    } else {
      EXPECT_EQ(algorithms, args.end());
    }
    pumpUntil([&] { return controller->phase() == TerminalPhase::disconnected; });
  }
}

TEST_F(SshTerminalControllerTest, ASessionSshEndedItselfTellsWhetherTheHostKeyChanged) {
  // A change is available from the start, so only whether the controller asks for it matters.
  hostKeyChange_ = host_keys::HostKeyChange{{{"ED25519", "SHA256:old"}}, {"ED25519", "SHA256:new"}};
  ssh_.behave({{"exit", 0}});
  auto controller = makeController();
  async::spawn(controller->start());
  ASSERT_TRUE(pumpUntil([&] { return controller->phase() == TerminalPhase::disconnected; }));
  settle();
  EXPECT_TRUE(hostKeyChecks_.empty()) << "a normal logout is no reason to look";
  EXPECT_FALSE(controller->hostKeyChange());

  // The next session ends with exit status 255, the status ssh uses for its own failures. This
  // time the controller looks up a change through the tunnel's port.
  ssh_.behave({{"exit", 255}});
  controller->reconnect();
  ASSERT_TRUE(pumpUntil([&] { return controller->hostKeyChange().has_value(); }));
  EXPECT_EQ(hostKeyChecks_, std::vector<int>{40022});
  EXPECT_EQ(controller->hostKeyChange()->offered.sha256, "SHA256:new");
  EXPECT_EQ(controller->phase(), TerminalPhase::disconnected);

  // Empty behaviour keeps the client running, so the third start is seen and the change it held is
  // gone.
  ssh_.behave({});
  controller->reconnect();
  ASSERT_TRUE(started(3));
  EXPECT_FALSE(controller->hostKeyChange()) << "a new session starts without it";
  controller->dispose();
}

TEST_F(SshTerminalControllerTest, TheChildGetsAnExactEnvironmentATerminalOf80By24AndNoOtherFiles) {
  // TERM and LANG are overridden. LC_ALL, COLORTERM and SECRET_TOKEN are left out. LOGNAME,
  // DISPLAY, HOME, SSH_AUTH_SOCK and PATH are passed. The unset USER and LC_TYPE stay absent.
  ScopedVariables vars({{"TERM", "dumb"},
                        {"LANG", "C"},
                        {"LC_ALL", "C"},
                        {"COLORTERM", "truecolor"},
                        {"SECRET_TOKEN", "keep-me-here"},
                        {"LOGNAME", "jane"},
                        {"USER", std::nullopt},
                        {"DISPLAY", ":99"},
                        {"LC_TYPE", std::nullopt},
                        {"HOME", "/home/jane"},
                        {"SSH_AUTH_SOCK", "/run/agent.sock"}});
  const std::string path = std::getenv("PATH");
  auto controller = makeController();
  async::spawn(controller->start());
  ASSERT_TRUE(started(1));
  const json start = ssh_.starts()[0];
  EXPECT_EQ(start["env"], (json{{"TERM", "xterm-256color"},
                                {"LANG", "en_US.UTF-8"},
                                {"LOGNAME", "jane"},
                                {"DISPLAY", ":99"},
                                {"HOME", "/home/jane"},
                                {"PATH", path},
                                {"SSH_AUTH_SOCK", "/run/agent.sock"}}));
  EXPECT_EQ(start["size"], (json{80, 24}));
  EXPECT_TRUE(start["tty"].get<bool>());
  // The fake reports open descriptors keyed by number as strings. Anything above 2 counts as
  // leaked.
  for (const auto& [fd, target] : start["fds"].items()) {
    if (std::stoi(fd) > 2) ADD_FAILURE() << "descriptor " << fd << " left open: " << target;
  }
  EXPECT_EQ(start["cwd"], fs::current_path().string());
  // The login was prepared once, when no ssh had started yet.
  EXPECT_EQ(startsWhenPrepared_, std::vector<size_t>{0}) << "the key is made ready before ssh";
  EXPECT_EQ(controller->phase(), TerminalPhase::connected);
  EXPECT_EQ(phases_,
            (std::vector<TerminalPhase>{TerminalPhase::connectingTunnel, TerminalPhase::launching,
                                        TerminalPhase::connected}));
  controller->dispose();
}

TEST_F(SshTerminalControllerTest, RefusesUserNamesThatSshCouldReadAsSomethingElse) {
  // Each name is refused before any ssh starts. The tab is echoed escaped as \x09. A name with a
  // control character is not echoed at all, and none of these errors can be retried.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", "The user name is empty"},
      {"-oProxyCommand=touch /tmp/x",
       "The user name \"-oProxyCommand=touch /tmp/x\" starts with \"-\""},
      {"jane doe", "The user name \"jane doe\" holds a blank"},
      {"jane\tdoe", "The user name \"jane\\x09doe\" holds a blank"},
      {std::string("jane\x01", 5), "The user name holds a control character"},
      {"jane\x7f", "The user name holds a control character"},
  };
  for (const auto& [user, reason] : cases) {
    auto controller = makeController(user);
    awaitFuture(controller->start());
    EXPECT_EQ(controller->phase(), TerminalPhase::error) << user;
    EXPECT_EQ(controller->errorText(), reason);
    EXPECT_FALSE(controller->retryable()) << user;
    EXPECT_TRUE(controller->userNameRefused()) << user;
  }
  settle();
  EXPECT_TRUE(ssh_.starts().empty());
}

TEST_F(SshTerminalControllerTest, ATunnelThatDoesNotOpenIsAnErrorWithoutSsh) {
  port_ = std::nullopt;
  // A tunnel giving no port is an error that can be retried, unlike a refused name.
  auto controller = makeController();
  awaitFuture(controller->start());
  EXPECT_EQ(controller->phase(), TerminalPhase::error);
  EXPECT_EQ(controller->errorText(), "Tunnel could not be established");
  EXPECT_TRUE(controller->retryable());
  EXPECT_FALSE(controller->userNameRefused());
  settle();
  EXPECT_TRUE(ssh_.starts().empty());
}

TEST_F(SshTerminalControllerTest, AClientThatCannotStartIsAnErrorWithTheSystemsReason) {
  // With the fake client removed and PATH holding only its directory, no ssh can be found. rfind
  // with position 0 only matches at the start, so this is a prefix check.
  fs::remove(ssh_.directory() / "ssh");
  ScopedVariables vars({{"PATH", ssh_.directory().string()}});
  auto controller = makeController();
  awaitFuture(controller->start());
  EXPECT_EQ(controller->phase(), TerminalPhase::error);
  ASSERT_TRUE(controller->errorText());
  EXPECT_EQ(controller->errorText()->rfind("Exception: Failed to create PTY: ", 0), 0u)
      << *controller->errorText();
}

TEST_F(SshTerminalControllerTest, AnEndedSessionKeepsItsOutputAndReconnectContinuesBelowIt) {
  ssh_.behave({{"chunks", {"66697273742073657373696f6e0d0a"}}, {"exit", 0}});  // "first session"
  auto controller = makeController();
  async::spawn(controller->start());
  ASSERT_TRUE(pumpUntil([&] { return controller->phase() == TerminalPhase::disconnected; }));
  // The first session ended, but its text is still in the terminal.
  ASSERT_TRUE(shows(*controller, "first session"));

  ssh_.behave({{"chunks", {"7365636f6e642073657373696f6e0d0a"}}});  // "second session"
  controller->reconnect();
  ASSERT_TRUE(started(2));
  ASSERT_TRUE(shows(*controller, "second session"));
  const std::string text = terminalText(controller->terminal());
  // The second session's text comes after the first session's in the same terminal.
  EXPECT_LT(text.find("first session"), text.find("second session"));
  EXPECT_EQ(tunnelCalls_, 2) << "every start asks for the tunnel again";
  EXPECT_EQ(controller->phase(), TerminalPhase::connected);
  controller->dispose();
}

TEST_F(SshTerminalControllerTest, OutputIsDecodedAsItComesWithoutChangingThePhase) {
  // "é" split across two writes, then a malformed byte, then "ok".
  ssh_.behave({{"chunks", {"c3", "a90d0a", "ff0d0a", "6f6b0d0a"}}, {"pause_ms", 300}});
  auto controller = makeController();
  async::spawn(controller->start());
  ASSERT_TRUE(shows(*controller, "ok"));
  const std::string text = terminalText(controller->terminal());
  // The two bytes written separately appear joined, so the decoder held the first byte until the
  // second arrived.
  EXPECT_NE(text.find("\xc3\xa9\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\xef\xbf\xbd"), std::string::npos) << "U+FFFD for the malformed byte";
  EXPECT_EQ(controller->phase(), TerminalPhase::connected);
  controller->dispose();
}

TEST_F(SshTerminalControllerTest, AFloodOfOutputArrivesWholeAndBeforeTheSessionsEnd) {
  // Far more than the terminal is fed before it has taken its input in, and than is read ahead of
  // it, written in one go, then the end. Each line is a progress line drawn over ten times before
  // its last form, so that all of it fits the scroll-back.
  constexpr int kLines = 5000;
  std::string flood;
  for (int line = 0; line < kLines; ++line) {
    const std::string number = "line " + std::to_string(line);
    for (int step = 0; step < 10; ++step)
      flood += number + " step " + std::to_string(step) + " " + std::string(60, '.') + "\r";
    flood += number + " done " + std::string(60, 'x') + "\r\n";
  }
  // The flood must exceed what is read ahead plus one batch, or it would not test back-pressure.
  ASSERT_GT(flood.size(), PtyRelay::kAhead + PtyRelay::kMaxBatch);
  std::string hex;
  // The fake takes its chunks as hex, so each byte becomes two digits, high nibble first.
  for (const unsigned char c : flood) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  ssh_.behave({{"chunks", {hex}}, {"exit", 0}});
  auto controller = makeController();
  async::spawn(controller->start());
  VteTerminal* vte = VTE_TERMINAL(controller->terminal());
  ASSERT_TRUE(pumpUntil([&] { return controller->phase() == TerminalPhase::disconnected; }));
  // Whatever is said about the end comes after the client's last words.
  vte_terminal_feed(vte, "MARK", 4);
  // Waiting for the marker makes sure everything fed before it has been drawn.
  ASSERT_TRUE(shows(*controller, "MARK"));
  const std::string text = terminalText(controller->terminal());
  // Nothing is lost or out of order.
  size_t at = 0;
  // Each search starts where the last match ended, which enforces order. The newline check shows
  // each last form begins its own line, with its overdrawn steps gone.
  for (int line = 0; line < kLines; ++line) {
    const std::string wanted = "line " + std::to_string(line) + " done x";
    const size_t found = text.find(wanted, at);
    ASSERT_NE(found, std::string::npos) << wanted;
    ASSERT_TRUE(found == 0 || text[found - 1] == '\n') << wanted;
    at = found + wanted.size();
  }
  // The last line comes before the marker, so no output arrived after the end.
  EXPECT_LT(at, text.find("MARK"));
  controller->dispose();
}

TEST_F(SshTerminalControllerTest, ClosingWhileTheTunnelOpensStartsNothing) {
  async::Completer<std::optional<int>> tunnel;
  tunnelReply_ = tunnel.future();
  auto controller = makeController();
  auto start = controller->start();
  settle();
  EXPECT_EQ(controller->phase(), TerminalPhase::connectingTunnel);
  // Cleared so that only phases reported after dispose are counted.
  phases_.clear();
  controller->dispose();
  tunnel.complete(40022);
  // start() still completes once the tunnel answers after dispose.
  awaitFuture(start);
  settle();
  EXPECT_TRUE(ssh_.starts().empty());
  EXPECT_TRUE(phases_.empty());
  // The phase stays where dispose found it, and no listener call reports anything.
  EXPECT_EQ(controller->phase(), TerminalPhase::connectingTunnel);
}

// None of the three needs another: they start together, and ssh starts once the last has ended,
// whichever it is.
TEST_F(SshTerminalControllerTest, TheNameTheTunnelAndTheKeyStartAtOnceAndSshWaitsForAll) {
  for (const std::string last : {"name", "tunnel", "key"}) {
    SCOPED_TRACE(last);
    async::Completer<std::string> name;
    async::Completer<std::optional<int>> tunnel;
    async::Completer<std::string> key;
    nameReply_ = name.future();
    tunnelReply_ = tunnel.future();
    preparedReply_ = [&key] {
      return key.future();
    };
    const size_t runs = ssh_.starts().size();
    auto controller = makeController();
    auto start = controller->start();
    // Checked right after start() without pumping: all three requests are issued at once.
    EXPECT_EQ(nameCalls_, 1);
    EXPECT_EQ(tunnelCalls_, 1);
    EXPECT_EQ(prepareCalls_, 1) << "the key does not wait for the name nor for the tunnel";
    settle();
    // Flags one to three follow the name, the tunnel and the key, and the fourth stays false until
    // ssh launches.
    EXPECT_EQ(controller->steps(), (ConnectSteps{true, true, true, false}));
    if (last != "name") name.complete("jane");
    if (last != "tunnel") tunnel.complete(40022);
    if (last != "key") key.complete("jane_os_login");
    settle();
    EXPECT_EQ(ssh_.starts().size(), runs) << "ssh waits for the " << last;
    EXPECT_EQ(controller->steps(),
              (ConnectSteps{last == "name", last == "tunnel", last == "key", false}));
    if (last == "name") name.complete("jane");
    if (last == "tunnel") tunnel.complete(40022);
    if (last == "key") key.complete("jane_os_login");
    awaitFuture(start);
    ASSERT_TRUE(started(runs + 1));
    // The destination uses the name the key gave back, "jane_os_login", not the looked-up "jane".
    EXPECT_EQ(strings(ssh_.starts()[runs]["args"]).back(), "jane_os_login@localhost");
    controller->dispose();
    // The counters accumulate across controllers, so they are reset for the next iteration.
    nameCalls_ = tunnelCalls_ = prepareCalls_ = 0;
  }
}

// The key's authorisation may learn the name OS Login knows the account by; a preparation that
// fails or gives an unusable name leaves the name looked up.
TEST_F(SshTerminalControllerTest, SshLogsInUnderTheNameThePreparationGaveBack) {
  struct Case {
    const char* what;
    std::function<async::Future<std::string>()> prepared;
    std::string destination;
  };
  const std::vector<Case> cases{
      {"another name", [] { return async::Future<std::string>::ready("jane_example_com"); },
       "jane_example_com@localhost"},
      {"a failure",
       [] {
         return async::Future<std::string>::failed(
             std::make_exception_ptr(async::GenericFailure("listing refused")));
       },
       "jane@localhost"},
      {"a name read as an option",
       [] { return async::Future<std::string>::ready("-oProxyCommand=x"); }, "jane@localhost"},
  };
  ssh_.behave({{"exit", 0}});
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    preparedReply_ = cases[i].prepared;
    auto controller = makeController("jane");
    async::spawn(controller->start());
    ASSERT_TRUE(started(i + 1));
    // Each controller prepares the login exactly once.
    EXPECT_EQ(prepareCalls_, static_cast<int>(i + 1));
    EXPECT_EQ(strings(ssh_.starts()[i]["args"]).back(), cases[i].destination);
    pumpUntil([&] { return controller->phase() == TerminalPhase::disconnected; });
  }
}

TEST_F(SshTerminalControllerTest, ShowsEachStepUnderWayUntilSshFirstSpeaks) {
  ssh_.behave({{"chunks", {"6c6f67696e3a20"}}});  // "login: "
  async::Completer<std::optional<int>> tunnel;
  tunnelReply_ = tunnel.future();
  auto controller = makeController();
  async::spawn(controller->start());
  settle();
  tunnel.complete(40022);
  ASSERT_TRUE(shows(*controller, "login:"));
  ASSERT_TRUE(pumpUntil([&] { return controller->steps() == ConnectSteps{}; }));
  // The name and the key are ready at once, and the tunnel completes last. So the name clears
  // first, then the key, then only the fourth step remains until ssh's first output clears all of
  // them.
  EXPECT_EQ(steps_, (std::vector<ConnectSteps>{{true, true, true, false},
                                               {false, true, true, false},
                                               {false, true, false, false},
                                               {false, false, false, true},
                                               {}}));
  controller->dispose();
}

TEST_F(SshTerminalControllerTest, AFailedLookUpIsAnErrorThatARetryWouldNotMend) {
  nameReply_ = async::Future<std::string>::failed(
      std::make_exception_ptr(async::GenericFailure("No account is active")));
  auto controller = makeController();
  awaitFuture(controller->start());
  EXPECT_EQ(controller->phase(), TerminalPhase::error);
  // The look-up's failure text is kept with an "Exception: " prefix, and a retry is not offered.
  EXPECT_EQ(controller->errorText(), "Exception: No account is active");
  EXPECT_FALSE(controller->retryable());
  EXPECT_FALSE(controller->userNameRefused());
  settle();
  EXPECT_TRUE(ssh_.starts().empty());
}

TEST_F(SshTerminalControllerTest, ATunnelThatFailsIsShownWithoutWaitingForTheLookUp) {
  async::Completer<std::string> name;
  nameReply_ = name.future();
  port_ = std::nullopt;
  auto controller = makeController();
  // start() completes even though the name is still pending, because the tunnel's failure ends it.
  awaitFuture(controller->start());
  EXPECT_EQ(controller->phase(), TerminalPhase::error);
  EXPECT_EQ(controller->errorText(), "Tunnel could not be established");
  EXPECT_TRUE(controller->retryable());
  name.complete("jane");
  settle();
  EXPECT_EQ(controller->steps(), ConnectSteps{}) << "a late name changes nothing";
  EXPECT_TRUE(ssh_.starts().empty());
}

TEST_F(SshTerminalControllerTest, ClosingWhileTheNameIsLookedUpStartsNothing) {
  async::Completer<std::string> name;
  nameReply_ = name.future();
  auto controller = makeController();
  auto start = controller->start();
  settle();
  controller->dispose();
  // The name arrives after dispose, and no ssh is started for it.
  name.complete("jane");
  awaitFuture(start);
  settle();
  EXPECT_TRUE(ssh_.starts().empty());
}

TEST_F(SshTerminalControllerTest, ClosingARunningSessionStopsAndReapsTheClient) {
  auto controller = makeController();
  async::spawn(controller->start());
  ASSERT_TRUE(started(1));
  const int pid = ssh_.starts()[0]["pid"];
  // Cleared so that any phase reported by the client's exit would show.
  phases_.clear();
  controller->dispose();
  ASSERT_TRUE(pumpUntil([&] { return !processExists(pid); })) << "the client is reaped";
  // Exactly one SIGTERM is sent, and no SIGKILL is needed for a client that obeys.
  EXPECT_EQ(ssh_.signals(), std::vector<int>{SIGTERM});
  EXPECT_TRUE(phases_.empty()) << "its exit changes nothing";
}

TEST_F(SshTerminalControllerTest, AClientThatIgnoresTheStopIsKilledAfterItsGraceAndReaped) {
  ssh_.behave({{"ignore_term", true}});
  auto controller = makeController();
  async::spawn(controller->start());
  ASSERT_TRUE(started(1));
  const int pid = ssh_.starts()[0]["pid"];
  // A weak_ptr, so the check below can show that nothing else keeps the old child once it is
  // reaped.
  std::weak_ptr<PtyChild> child = controller->process();
  // Reconnecting stops the old client with SIGTERM and starts a new one without waiting for the
  // old one to end.
  controller->reconnect();
  ASSERT_TRUE(pumpUntil([&] { return ssh_.signals().size() == 1; }));
  ASSERT_TRUE(started(2));
  // The fake clock stops one millisecond short of the grace. The client must still run, neither
  // ended nor left as a zombie.
  clock_.advance(PtyChild::kStopGrace - std::chrono::milliseconds(1));
  settle();
  EXPECT_TRUE(processExists(pid) && !isZombie(pid)) << "still in its grace";
  clock_.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(pumpUntil([&] { return !processExists(pid); }));
  EXPECT_TRUE(pumpUntil([&] { return child.expired(); })) << "nothing is kept once it is reaped";
  // The old client's forced end does not affect the new session's phase.
  EXPECT_EQ(controller->phase(), TerminalPhase::connected)
      << "the old client's end changes nothing";
  ssh_.behave({});
  // The second client was started while ignore_term was set. The test therefore sends SIGKILL
  // itself and waits, so no client outlives it.
  const int second = ssh_.starts()[1]["pid"];
  controller->dispose();
  ::kill(second, SIGKILL);
  EXPECT_TRUE(pumpUntil([&] { return !processExists(second); }));
}

TEST_F(SshTerminalControllerTest, TheTerminalKeepsTenThousandLinesAndResizesTheClientWithTheView) {
  auto controller = makeController();
  long scrollback = 0;
  g_object_get(controller->terminal(), "scrollback-lines", &scrollback, nullptr);
  EXPECT_EQ(scrollback, 10000);
  async::spawn(controller->start());
  ASSERT_TRUE(started(1));
  // The client starts at 80 by 24 before the view has been laid out.
  EXPECT_EQ(ssh_.starts()[0]["size"], (json{80, 24}));
  Gtk::Widget& view = *Glib::wrap(controller->terminal());
  view.set_size_request(1000, 600);
  view.show();
  VteTerminal* vte = VTE_TERMINAL(controller->terminal());
  ASSERT_TRUE(pumpUntil([&] { return !ssh_.resizes().empty(); }));
  // Waits until the last resize the client received matches the terminal's current grid, which is
  // wider than 80 once the view is 1000 pixels wide.
  ASSERT_TRUE(pumpUntil([&] {
    const auto sizes = ssh_.resizes();
    return sizes.back() == std::vector<int>{static_cast<int>(vte_terminal_get_column_count(vte)),
                                            static_cast<int>(vte_terminal_get_row_count(vte))};
  }));
  EXPECT_GT(ssh_.resizes().back()[0], 80);
  controller->dispose();
}

}  // namespace
}  // namespace torvane::app::features::workspace
