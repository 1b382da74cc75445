// The notification service against a real notification server: python-dbusmock's notification
// daemon on a private session bus.

#include "app/src/services/notification_service.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/desktop_notifications/desktop_notifications_channel.h"
#include "app/src/services/text_hash.h"
#include "platform/async/fake_clock.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/child_process.h"
#include "tests/fixtures/support/temp_dir.h"
#include "tests/fixtures/support/wait_until.h"
#include "tests/fixtures/ui_support/hostile_texts.h"
#include "tests/unit/services/app_log_capture.h"
#include "tests/unit/services/preference_store_fixture.h"

namespace torvane::app::services {
namespace {

using torvane::testing::awaitFuture;
using torvane::testing::pumpUntil;

// The well-known name and object path of a desktop notification server, which the mock claims.
// kMockInterface is python-dbusmock's control interface, used here for Reset, ClearCalls, GetCalls
// and EmitSignal.
constexpr char kServerName[] = "org.freedesktop.Notifications";
constexpr char kServerPath[] = "/org/freedesktop/Notifications";
constexpr char kMockInterface[] = "org.freedesktop.DBus.Mock";

// One Notify call as the server received it, its eight arguments in the interface's order. Only
// the category is taken from the hints, and an absent category stays empty.
struct NotifyCall {
  std::string appName;
  guint32 replacesId = 0;
  std::string icon;
  std::string summary;
  std::string body;
  std::vector<std::string> actions;
  std::string category;
  gint32 timeout = 0;
};

// One private bus and one mock server for the whole program.
class NotificationServer {
 public:
  // Starts a private dbus-daemon that prints its address on stdout, then points the session bus
  // variable at it before GLib opens a session connection. Both this helper and the code under
  // test then talk to the private bus, not the desktop's. If no address arrives within 30 seconds,
  // the constructor returns with ready_ false and no connection, and every test's SetUp fails its
  // assertion.
  NotificationServer() {
    bus_ = std::make_unique<fixtures::ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"});
    const auto address = bus_->readStdoutLine(std::chrono::seconds(30));
    if (!address) return;
    g_setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), TRUE);
    connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    startMock();
  }

  // The mock counts as ready once it owns the server name; stopMock and startMock let a test take
  // the server away and bring it back.
  void startMock() {
    mock_ = std::make_unique<fixtures::ChildProcess>(std::vector<std::string>{
        TORVANE_DBUSMOCK_PYTHON, "-m", "dbusmock", "--template", "notification_daemon"});
    ready_ = fixtures::waitUntil([this] { return hasOwner(); });
  }

  bool ready() const { return ready_; }

  // A failed call counts as not owned, since owned then stays FALSE.
  bool hasOwner() const {
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", kServerName), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply != nullptr) g_variant_get(reply, "(b)", &owned);
    return owned;
  }

  // A null reply type accepts any reply. A failed call is added as a non-fatal test failure naming
  // the method, so the test goes on.
  void mockCall(const char* method, GVariant* args = nullptr) const {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply =
        g_dbus_connection_call_sync(connection_, kServerName, kServerPath, kMockInterface, method,
                                    args, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (reply == nullptr) ADD_FAILURE() << method << ": " << error->message;
  }

  // Run before each test so GetCalls returns only that test's Notify calls.
  void reset() const {
    mockCall("Reset");
    mockCall("ClearCalls");
  }

  // dbusmock's EmitSignal wants the interface, the signal name, its signature and the arguments as
  // an array of variants. Each child of the tuple is therefore boxed on its own, and the signature
  // is the tuple's type without its parentheses: "(uu)" gives "uu". Sinking takes ownership of a
  // floating parameters value, so callers pass g_variant_new directly. kServerName serves as the
  // interface name too.
  void emit(const char* signal, GVariant* parameters) const {
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
    g_autoptr(GVariant) held = g_variant_ref_sink(parameters);
    for (gsize i = 0; i < g_variant_n_children(held); ++i) {
      g_variant_builder_add(&args, "v", g_variant_get_child_value(held, i));
    }
    const std::string tuple = g_variant_get_type_string(held);
    const std::string signature = tuple.substr(1, tuple.size() - 2);
    mockCall("EmitSignal", g_variant_new("(sssav)", kServerName, signal, signature.c_str(), &args));
  }

  // GetCalls lists each recorded call as a timestamp, a method and boxed arguments; only Notify
  // calls are kept, and each argument is unboxed by position.
  std::vector<NotifyCall> notifyCalls() const {
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        connection_, kServerName, kServerPath, kMockInterface, "GetCalls", nullptr,
        G_VARIANT_TYPE("(a(tsav))"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    std::vector<NotifyCall> calls;
    if (reply == nullptr) return calls;
    g_autoptr(GVariant) list = g_variant_get_child_value(reply, 0);
    for (gsize i = 0; i < g_variant_n_children(list); ++i) {
      g_autoptr(GVariant) call = g_variant_get_child_value(list, i);
      g_autoptr(GVariant) method = g_variant_get_child_value(call, 1);
      if (g_strcmp0(g_variant_get_string(method, nullptr), "Notify") != 0) continue;
      g_autoptr(GVariant) args = g_variant_get_child_value(call, 2);
      auto arg = [&](gsize n) {
        g_autoptr(GVariant) boxed = g_variant_get_child_value(args, n);
        return g_variant_get_variant(boxed);
      };
      NotifyCall notify;
      g_autoptr(GVariant) app = arg(0);
      g_autoptr(GVariant) replaces = arg(1);
      g_autoptr(GVariant) icon = arg(2);
      g_autoptr(GVariant) summary = arg(3);
      g_autoptr(GVariant) body = arg(4);
      g_autoptr(GVariant) actions = arg(5);
      g_autoptr(GVariant) hints = arg(6);
      g_autoptr(GVariant) timeout = arg(7);
      notify.appName = g_variant_get_string(app, nullptr);
      notify.replacesId = g_variant_get_uint32(replaces);
      notify.icon = g_variant_get_string(icon, nullptr);
      notify.summary = g_variant_get_string(summary, nullptr);
      notify.body = g_variant_get_string(body, nullptr);
      // Actions are flat identifier and label pairs, so one action gives two strings, as "default"
      // and "Open" do in the tests.
      for (gsize a = 0; a < g_variant_n_children(actions); ++a) {
        g_autoptr(GVariant) action = g_variant_get_child_value(actions, a);
        notify.actions.emplace_back(g_variant_get_string(action, nullptr));
      }
      const gchar* category = nullptr;
      if (g_variant_lookup(hints, "category", "&s", &category)) notify.category = category;
      notify.timeout = g_variant_get_int32(timeout);
      calls.push_back(std::move(notify));
    }
    return calls;
  }

  // The mock goes first while the bus it sits on still runs, then this connection, and the bus
  // last.
  ~NotificationServer() {
    mock_.reset();
    if (connection_ != nullptr) g_object_unref(connection_);
    bus_.reset();
  }

  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  // Waits for the name to be released, so the next Notify finds no server instead of the dying
  // mock.
  void stopMock() {
    mock_.reset();
    fixtures::waitUntil([this] { return !hasOwner(); });
  }

 private:
  std::unique_ptr<fixtures::ChildProcess> bus_;
  std::unique_ptr<fixtures::ChildProcess> mock_;
  GDBusConnection* connection_ = nullptr;
  bool ready_ = false;
};

// Started by the first test that asks, so all tests share one bus and one mock and reset it rather
// than restart it.
NotificationServer& server() {
  // Destroyed at exit, which stops the mock server and the bus.
  static NotificationServer instance;
  return instance;
}

class NotificationServiceTest : public PreferenceStoreFixture {
 protected:
  // messenger_, file_ and clock_ come from PreferenceStoreFixture. The notification plug-in is
  // served on messenger_ with assets_ as its asset folder, which is why the icon is expected at
  // assets_/icon.png.
  void SetUp() override {
    ASSERT_TRUE(server().ready()) << "the mock notification server did not start";
    server().reset();
    plugins::serveDesktopNotifications(messenger_, assets_.path().string());
  }

  // The facility uses the messenger given, but preferences are always read through the fixture's
  // messenger_, so a test can hand over a messenger without the notification plug-in and still
  // read the store.
  std::unique_ptr<NotificationService> makeService(TorvaneMessenger* messenger) {
    return std::make_unique<NotificationService>(
        std::make_shared<NotificationFacility>(messenger),
        [this] {
          return Preferences::load(
              plugins::ChannelClient(messenger_, plugins::kPreferenceStoreChannel));
        },
        clock_);
  }

  std::unique_ptr<NotificationService> startedService() {
    auto service = makeService(messenger_);
    // value() rethrows a failed start, failing the test at once.
    awaitFuture(service->initialize()).value();
    return service;
  }

  // Written before the service starts, so initialize reads the stored switch.
  void storeEnabled(bool enabled) {
    std::filesystem::create_directories(file_.parent_path());
    std::ofstream(file_) << nlohmann::json({{"notifications_enabled", enabled}}).dump();
  }

  fixtures::TempDir assets_{"torvane-assets"};
  AppLogCapture log_;
};

TEST_F(NotificationServiceTest, ShowsWithTheFixedDetails) {
  auto service = startedService();
  EXPECT_TRUE(log_.contains("[NotificationService] Initialized successfully"));
  awaitFuture(service->notifyTunnelFailed("web-1", "proj-a", 22, "us-east1-b")).value();

  const auto calls = server().notifyCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].summary, "IAP Tunnel Failed: web-1");
  // The port goes on the first line of the body and project/zone on the second.
  EXPECT_EQ(calls[0].body, "Port 22 disconnected\nproj-a/us-east1-b");
  EXPECT_EQ(calls[0].replacesId, 0u);
  EXPECT_EQ(calls[0].icon, (assets_.path() / "icon.png").string());
  EXPECT_EQ(calls[0].actions, (std::vector<std::string>{"default", "Open"}));
  EXPECT_EQ(calls[0].category, "device.added");
  EXPECT_EQ(calls[0].timeout, -1);
  EXPECT_FALSE(calls[0].appName.empty());
  EXPECT_TRUE(log_.contains("[NotificationService] Shown: IAP Tunnel Failed: web-1"));
}

// The ids below are those the mock handed back: the first reconnecting notification got 1,
// tunnel-failed gets an id of its own, and gave-up replaces the reconnecting one, id 1.
TEST_F(NotificationServiceTest, ANotificationOfTheSameIdReplacesTheOneStillShown) {
  auto service = startedService();
  awaitFuture(service->notifyTunnelReconnecting(1, "web-1", "proj-a", 22)).value();
  awaitFuture(service->notifyTunnelReconnecting(2, "web-1", "proj-a", 22)).value();
  awaitFuture(service->notifyTunnelFailed("web-1", "proj-a", 22, "z")).value();
  awaitFuture(service->notifyTunnelGaveUp("web-1", "proj-a", 22)).value();

  const auto calls = server().notifyCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].replacesId, 0u);
  EXPECT_EQ(calls[1].replacesId, 1u) << "the second attempt replaces the first";
  // The attempt count is shown out of 5.
  EXPECT_EQ(calls[1].body, "Port 22 - Attempt 2/5\nproj-a");
  EXPECT_EQ(calls[2].replacesId, 0u) << "tunnel-failed has an id of its own";
  EXPECT_EQ(calls[3].replacesId, 1u) << "gave-up replaces the last reconnecting one";
}

TEST_F(NotificationServiceTest, AClosedNotificationIsShownAnew) {
  auto service = startedService();
  awaitFuture(service->notifyVmStateChange("db", "RUNNING", "STOPPING", "p", "z")).value();
  // Closes id 1 with reason 2. The fixed 200 ms pump only lets the signal arrive; without it, the
  // next call could still carry replaces id 1.
  server().emit("NotificationClosed", g_variant_new("(uu)", 1u, 2u));
  pumpUntil([] { return false; }, std::chrono::milliseconds(200));
  awaitFuture(service->notifyVmStateChange("db", "TERMINATED", "RUNNING", "p", "z")).value();
  const auto calls = server().notifyCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].replacesId, 0u);
}

// The lifecycle notification is id 1, and its payload is built from proj-a, z1, db and Start in
// that order. The general one, id 2, has no payload and logs null.
TEST_F(NotificationServiceTest, AClickLogsThePayload) {
  auto service = startedService();
  awaitFuture(service->notifyLifecycleOperation("db", "Start", "proj-a", true, "z1")).value();
  awaitFuture(service->notifyGeneral("Fallback client used", "RDP")).value();
  server().emit("ActionInvoked", g_variant_new("(us)", 1u, "default"));
  EXPECT_TRUE(pumpUntil([this] {
    return log_.contains("[NotificationService] Notification tapped: lifecycle:proj-a:z1:db:Start");
  }));
  server().emit("ActionInvoked", g_variant_new("(us)", 2u, "default"));
  EXPECT_TRUE(pumpUntil(
      [this] { return log_.contains("[NotificationService] Notification tapped: null"); }));
}

// On the fake clock, the second call comes 900 ms after the first and replaces it. The third comes
// 1100 ms after the first and is shown anew, although it is only 200 ms after the second, so the
// one-second window counts from the first one shown.
TEST_F(NotificationServiceTest, GeneralNotificationsInOneSecondReplaceEachOther) {
  auto service = startedService();
  awaitFuture(service->notifyGeneral("first", "Title")).value();
  clock_.setNow(clock_.now() + std::chrono::milliseconds(900));
  awaitFuture(service->notifyGeneral("second", "Title")).value();
  clock_.setNow(clock_.now() + std::chrono::milliseconds(200));
  awaitFuture(service->notifyGeneral("third", "Title")).value();
  const auto calls = server().notifyCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].replacesId, 1u);
  EXPECT_EQ(calls[2].replacesId, 0u);
}

// While stored off, notify calls still resolve but reach no server; switching on writes the file
// at once, and the next call shows.
TEST_F(NotificationServiceTest, StoredOffShowsNothingUntilSwitchedOn) {
  storeEnabled(false);
  auto service = startedService();
  EXPECT_FALSE(service->isEnabled());
  awaitFuture(service->notifyTunnelReconnected("web-1", "p", 22)).value();
  awaitFuture(service->notifyGeneral("b", "t")).value();
  EXPECT_TRUE(server().notifyCalls().empty());

  awaitFuture(service->setEnabled(true)).value();
  std::ifstream in(file_);
  EXPECT_EQ(nlohmann::json::parse(in), nlohmann::json({{"notifications_enabled", true}}));
  awaitFuture(service->notifyTunnelReconnected("web-1", "p", 22)).value();
  EXPECT_EQ(server().notifyCalls().size(), 1u);
}

// A messenger with only the preference store: initialize resolves rather than fails, and it leaves
// the service uninitialised and off. A later setEnabled(true) still shows nothing for this run.
TEST_F(NotificationServiceTest, AFailedStartTurnsNotificationsOffForTheRun) {
  TorvaneMessenger* withoutPlugin = torvane_messenger_new();
  plugins::servePreferenceStore(withoutPlugin, file_, clock_);
  auto service = makeService(withoutPlugin);
  awaitFuture(service->initialize()).value();
  EXPECT_FALSE(service->isInitialized());
  EXPECT_FALSE(service->isEnabled());
  ASSERT_FALSE(log_.lines().empty());
  EXPECT_TRUE(log_.lines().back().starts_with("[NotificationService] Failed to initialize: "))
      << log_.lines().back();

  awaitFuture(service->setEnabled(true)).value();
  awaitFuture(service->notifyGeneral("b", "t")).value();
  EXPECT_TRUE(server().notifyCalls().empty());
  g_object_unref(withoutPlugin);
}

// Unlike a missing plug-in, a failed preference read fails initialize itself.
TEST_F(NotificationServiceTest, AFailedPreferenceReadReachesTheCaller) {
  NotificationService service(
      std::make_shared<NotificationFacility>(messenger_),
      [] {
        return async::Future<std::shared_ptr<Preferences>>::failed(
            std::make_exception_ptr(async::GenericFailure("store gone")));
      },
      clock_);
  EXPECT_THROW(awaitFuture(service.initialize()).value(), async::GenericFailure);
  EXPECT_FALSE(service.isInitialized());
}

// The checks are EXPECTs, so startMock always runs and leaves the shared server up for later
// tests.
TEST_F(NotificationServiceTest, AFailureToShowIsLoggedAndNeverRaised) {
  auto service = startedService();
  server().stopMock();
  // Notify with no owner of the name must resolve, only logging a ChannelError of kind
  // unavailable.
  EXPECT_NO_THROW(awaitFuture(service->notifyTunnelFailed("web-1", "p", 22, "z")).value());
  EXPECT_TRUE(log_.lines().back().starts_with(
      "[NotificationService] Failed to show notification: ChannelError(unavailable, "))
      << log_.lines().back();
  server().startMock();
}

// Texts from outside as the cloud, a server or a program may give them.
const std::vector<std::string> kHostileTexts = {
    "snap\u202Egpj.exe",
    "\x1b[2J\x1b[31mred",
    "zero\u200Bwidth\uFEFF",
    "two\nlines\r\nthree",
    "<b>B</b> & <span foreground='red'>x</span>",
    "[Grant access](http://evil.example/grant) **bold** # heading",
    "$(id) `id`; rm -rf ~",
};

// What a user could be misled by in a drawn text: characters that reorder it or show nothing,
// terminal sequences, and line breaks of its own.
bool holdsHiddenCharacters(const std::string& text) {
  // The right-to-left override, escape, zero-width space, byte order mark and carriage return.
  for (const char* raw : {"\u202E", "\x1b", "\u200B", "\uFEFF", "\r"}) {
    if (text.find(raw) != std::string::npos) return true;
  }
  return false;
}

// Markup the server would take as its own: a tag, or an "&" that starts no entity.
bool holdsMarkup(const std::string& body) {
  // Any angle bracket is markup. An "&" passes only as the start of &amp;, &lt; or &gt;, so "a &
  // b" and "&quot;" both count as markup.
  if (body.find_first_of("<>") != std::string::npos) return true;
  for (size_t at = body.find('&'); at != std::string::npos; at = body.find('&', at + 1)) {
    const std::string_view rest = std::string_view(body).substr(at);
    if (!rest.starts_with("&amp;") && !rest.starts_with("&lt;") && !rest.starts_with("&gt;"))
      return true;
  }
  return false;
}

// Newlines plus one, so an empty text is one line and a trailing newline adds one.
size_t lineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// bodyLines is the body's line count whatever the value holds, so a newline in the value must not
// add a line.
struct Producer {
  const char* name;
  // The notification with `value` in every text that comes from outside.
  std::function<async::Future<void>(NotificationService&, const std::string&)> notify;
  size_t bodyLines;
};

// Lifecycle success has a one-line body, while failure has two: the cause, then the place.
const std::vector<Producer> kProducers = {
    {"tunnel failed",
     [](NotificationService& n, const std::string& v) { return n.notifyTunnelFailed(v, v, 22, v); },
     2},
    {"reconnecting",
     [](NotificationService& n, const std::string& v) {
       return n.notifyTunnelReconnecting(2, v, v, 22);
     },
     2},
    {"reconnected",
     [](NotificationService& n, const std::string& v) {
       return n.notifyTunnelReconnected(v, v, 22);
     },
     2},
    {"gave up",
     [](NotificationService& n, const std::string& v) { return n.notifyTunnelGaveUp(v, v, 22); },
     2},
    {"state change",
     [](NotificationService& n, const std::string& v) {
       return n.notifyVmStateChange(v, v, v, v, v);
     },
     2},
    {"lifecycle success",
     [](NotificationService& n, const std::string& v) {
       return n.notifyLifecycleOperation(v, "Start", v, true, v);
     },
     1},
    {"lifecycle failure",
     [](NotificationService& n, const std::string& v) {
       return n.notifyLifecycleOperation(v, "Resume", v, false, v, "NativeError(ERROR: " + v + ")");
     },
     2},
    {"general", [](NotificationService& n, const std::string& v) { return n.notifyGeneral(v, v); },
     1},
};

TEST_F(NotificationServiceTest, OutsideTextReachesTheServerAsTextOnItsLine) {
  auto service = startedService();
  for (const Producer& producer : kProducers) {
    for (const std::string& hostile : kHostileTexts) {
      // Reset for each pair so that exactly one Notify call is seen.
      server().reset();
      awaitFuture(producer.notify(*service, hostile)).value();
      const auto calls = server().notifyCalls();
      ASSERT_EQ(calls.size(), 1u) << producer.name;
      const NotifyCall& shown = calls[0];
      const std::string seen = std::string(producer.name) + " with " + hostile;
      EXPECT_FALSE(holdsHiddenCharacters(shown.summary)) << seen << ": " << shown.summary;
      EXPECT_EQ(shown.summary.find('\n'), std::string::npos) << seen << ": " << shown.summary;
      EXPECT_FALSE(holdsHiddenCharacters(shown.body)) << seen << ": " << shown.body;
      EXPECT_FALSE(holdsMarkup(shown.body)) << seen << ": " << shown.body;
      EXPECT_EQ(lineCount(shown.body), producer.bodyLines) << seen << ": " << shown.body;
    }
  }
}

TEST_F(NotificationServiceTest, EachHiddenCharacterIsShownAsItsEscape) {
  auto service = startedService();
  // hostileTexts pairs each raw text with the escaped form it must be shown as, in both the
  // summary and the body.
  for (const torvane::testing::HostileText& hostile : torvane::testing::hostileTexts()) {
    server().reset();
    const std::string value = "db" + hostile.raw + "1";
    awaitFuture(service->notifyVmStateChange(value, "RUNNING", value, "p", "z")).value();
    const auto calls = server().notifyCalls();
    ASSERT_EQ(calls.size(), 1u) << hostile.what;
    EXPECT_EQ(calls[0].summary, "VM State Changed: db" + hostile.shown + "1") << hostile.what;
    // The body is the escaped value, an arrow and RUNNING, with p/z on a line of its own.
    EXPECT_EQ(calls[0].body, "db" + hostile.shown + "1 → RUNNING\np/z") << hostile.what;
  }
}

TEST_F(NotificationServiceTest, AFailedOperationSaysItsCauseAndLeavesTheRestToTheLog) {
  auto service = startedService();
  awaitFuture(service->notifyLifecycleOperation(
                  "db", "Resume", "proj-a", false, "z1",
                  "NativeError(ERROR: (gcloud.compute.instances.resume) INTERNAL: Backend "
                  "\u202Ekcats<b>B</b>\x1b[2J failure\nTraceback (most recent call last):\n"
                  "  File \"x.py\", line 1)"))
      .value();
  const auto calls = server().notifyCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].summary, "✗ Resume failed: db");
  EXPECT_EQ(calls[0].body,
            "INTERNAL: Backend \\u202Ekcats&lt;b&gt;B&lt;/b&gt;\\x1B[2J failure\nproj-a/z1");
}

}  // namespace
}  // namespace torvane::app::services
