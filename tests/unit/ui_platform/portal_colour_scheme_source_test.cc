/*
 * Checks PortalColourSchemeSource against the settings portal that FakePortal serves from this
 * process on the session bus. FakePortal claims the portal's well-known name, answers Read for the
 * color-scheme key and can emit SettingChanged. The fixture skips each test when there is no
 * session bus or when another process already owns that name. The tests create the source, pump
 * the main loop and check three things: it reads the setting once, it maps portal values to
 * ColourScheme, and it reports changes through setOnChange while ignoring other keys.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/ui/portal_colour_scheme_source.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::ui {
namespace {

// Introspection data for Read(ss)→v and SettingChanged(ssv); the constructor parses it to register
// the object's interface.
constexpr const char* kPortalXml =
    "<node><interface name='org.freedesktop.portal.Settings'>"
    "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='v' direction='out'/></method>"
    "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
    "</interface></node>";

// A settings portal on the session bus that answers "color-scheme" as the real one does,
// wrapped in one more variant.
class FakePortal {
 public:
  explicit FakePortal(GDBusConnection* bus) : bus_(bus) {
    // Flag 4 asks the bus not to queue the request; only a reply of 1, primary owner, counts as
    // owning the name.
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply != nullptr) {
      guint32 result = 0;
      g_variant_get(reply, "(u)", &result);
      owned_ = result == 1;
      g_variant_unref(reply);
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kPortalXml, nullptr);
    static const GDBusInterfaceVTable vtable{&FakePortal::onCall, nullptr, nullptr, {}};
    // Passes this as user data, so the static onCall reaches the instance and its colourScheme and
    // reads.
    registration_ =
        g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop",
                                          node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
  }

  // Unregisters the object and releases the name only when it was actually taken, so a portal
  // owned by someone else is left untouched.
  ~FakePortal() {
    if (registration_ != 0) g_dbus_connection_unregister_object(bus_, registration_);
    if (owned_) {
      GVariant* reply = g_dbus_connection_call_sync(
          bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "ReleaseName", g_variant_new("(s)", "org.freedesktop.portal.Desktop"), nullptr,
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (reply != nullptr) g_variant_unref(reply);
    }
  }

  bool ready() const { return owned_ && registration_ != 0; }

  // The signal's value is wrapped in one variant, unlike Read's reply. Flushing puts the signal on
  // the wire before the test starts pumping.
  void announce(const char* settingNamespace, const char* key, guint32 value) {
    g_dbus_connection_emit_signal(
        bus_, nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
        "SettingChanged",
        g_variant_new("(ssv)", settingNamespace, key, g_variant_new_uint32(value)), nullptr);
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
  }

  // Value 1 is read as ColourScheme::dark in the first test; 0 and 2 both end up as light.
  guint32 colourScheme = 1;
  // Counts every Read call, including calls for unknown keys, so the tests can check the source
  // reads once.
  int reads = 0;

 private:
  static void onCall(GDBusConnection*, const char*, const char*, const char*, const char*,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* portal = static_cast<FakePortal*>(self);
    ++portal->reads;
    const char* settingNamespace = nullptr;
    const char* key = nullptr;
    // The &s format borrows the strings from parameters without copying, so they stay valid for
    // this call only.
    g_variant_get(parameters, "(&s&s)", &settingNamespace, &key);
    if (std::string_view(settingNamespace) != "org.freedesktop.appearance" ||
        std::string_view(key) != "color-scheme") {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.portal.Error.NotFound", "no such setting");
      return;
    }
    // Wraps the uint32 in a variant inside the reply's v argument, one level deeper than the
    // signal.
    g_dbus_method_invocation_return_value(
        invocation,
        g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(portal->colourScheme))));
  }

  GDBusConnection* bus_;
  bool owned_ = false;
  guint registration_ = 0;
};

class PortalColourSchemeSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without an address GIO would launch a bus of its own, which would outlive the test.
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
      GTEST_SKIP() << "no session bus (scripts/test provides one)";
    }
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus_ == nullptr) GTEST_SKIP() << "no session bus (scripts/test provides one)";
    portal_ = std::make_unique<FakePortal>(bus_);
    // Not ready when the name was not obtained or the registration failed.
    if (!portal_->ready()) GTEST_SKIP() << "a settings portal already runs on this bus";
  }

  void TearDown() override {
    // Reset before the bus is released, because the portal's destructor still calls through bus_.
    portal_.reset();
    if (bus_ != nullptr) g_object_unref(bus_);
  }

  GDBusConnection* bus_ = nullptr;
  std::unique_ptr<FakePortal> portal_;
};

TEST_F(PortalColourSchemeSourceTest, ReadsThePreferenceAndFollowsItsChanges) {
  auto source = PortalColourSchemeSource::create();
  ASSERT_NE(source, nullptr);
  std::vector<ColourScheme> changes;
  source->setOnChange([&changes](ColourScheme scheme) { changes.push_back(scheme); });
  ASSERT_TRUE(testing::pumpUntil([&] { return source->current() == ColourScheme::dark; }));
  // Exactly one Read: the later change arrives by signal, not by polling.
  EXPECT_EQ(portal_->reads, 1);
  EXPECT_EQ(changes, std::vector{ColourScheme::dark});

  // The accent-color change comes first and must add nothing; the list below holds only the
  // color-scheme change.
  portal_->announce("org.freedesktop.appearance", "accent-color", 0);
  portal_->announce("org.freedesktop.appearance", "color-scheme", 2);
  ASSERT_TRUE(testing::pumpUntil([&] { return source->current() == ColourScheme::light; }));
  EXPECT_EQ(changes, (std::vector{ColourScheme::dark, ColourScheme::light}));
}

TEST_F(PortalColourSchemeSourceTest, StaysLightWithoutAPreference) {
  portal_->colourScheme = 0;
  auto source = PortalColourSchemeSource::create();
  // Waits until the Read has arrived, then runs the queued work so the reply is handled before the
  // check.
  ASSERT_TRUE(testing::pumpUntil([&] { return portal_->reads == 1; }));
  testing::pumpPending();
  EXPECT_EQ(source->current(), ColourScheme::light);
}

}  // namespace
}  // namespace torvane::ui
