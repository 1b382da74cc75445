// The RDP, VNC and custom tunnel dialogs as the overview opens them: what they start with, what
// they send, the secret store's failures, and the keyboard (Escape cancels, Enter connects).
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/switch.h>
#include <gtkmm/togglebutton.h>

#include "app/src/state/history/connection_history_notifier.h"
#include "app/src/state/settings/client_preference_providers.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/workspace/fake_secret_store.h"
#include "tests/ui/workspace/overview_test_support.h"

namespace torvane::app::features::workspace {
namespace {

class ConnectionDialogs : public OverviewTest {
 protected:
  ConnectionDialogs() {
    // This reply is set before the overview opens, so any connection a dialog starts on its way to
    // a launch gets an answer. The escape cases in DialogKeys check that cancelling never calls
    // it.
    core().replyValue(testing::op("startConnection"), uint16_t{40389});
    openOverview();
  }

  // Seeds the keyring with the keys the RDP dialog reads for proj-a:zone-a:web. The assignment
  // replaces the whole map, so whatever a previous loop pass left is dropped. An empty domain
  // leaves its key out, because on save the dialog deletes that key instead of storing an empty
  // string.
  void store(const std::string& user, const std::string& password, const std::string& domain) {
    secrets_.secrets = {{"rdp_user_proj-a:zone-a:web", user},
                        {"rdp_pass_proj-a:zone-a:web", password}};
    if (!domain.empty()) secrets_.secrets["rdp_domain_proj-a:zone-a:web"] = domain;
  }

  void openRdp() {
    press("overview-rdp");
    // pumpUntil keeps the main loop running until the dialog shows, since the dialog appears only
    // after the credential read over the messenger has been answered.
    ASSERT_TRUE(pumpUntil([&] { return shown("rdp-dialog"); }));
  }

  // The settings of launch `index`, as the native core received them.
  template <class Settings>
  Settings launched(const char* operation, int index = 0) {
    const torvane::testing::Bytes bytes = core().callArguments(testing::op(operation), index);
    wire::WireReader reader(bytes.data(), bytes.size());
    // Launch arguments are encoded in order: a uint16_t and a string come first and are read only
    // to get past them, then the settings follow. If the launch's argument order changes, these
    // reads must change with it.
    wire::readValue(reader, wire::Tag<uint16_t>{});
    wire::readValue(reader, wire::Tag<std::string>{});
    return wire::readValue(reader, wire::Tag<Settings>{});
  }

  bool launchedOnce(const char* operation) {
    // The wait is for exactly one call, not at least one. A second launch that lands before the
    // count is first seen at 1 makes the wait time out.
    return pumpUntil([&] { return core().callCount(testing::op(operation)) == 1; });
  }

  void setSwitch(const std::string& name, bool on) {
    auto* toggle = dynamic_cast<Gtk::Switch*>(byName(name));
    ASSERT_NE(toggle, nullptr) << name;
    toggle->set_active(on);
    // settle() lets the dialog react to the switch before the next step, for example hiding the
    // size fields in fullscreen.
    settle();
  }

  // The history's newest entry is a launch of that type, successful or not.
  void expectRemembered(const std::string& connectionType, bool success) {
    // The wait ends on the first entry of any kind, so a caller must have launched only the once
    // it checks. If an older entry were already present, the wait would end at once.
    ASSERT_TRUE(
        pumpUntil([&] { return !container().read(state::connectionHistoryProvider).empty(); }));
    const state::ConnectionHistoryEntry entry =
        container().read(state::connectionHistoryProvider).front();
    EXPECT_EQ(entry.connectionType, connectionType);
    EXPECT_EQ(entry.success, success);
  }

  // Members are initialised before the constructor body runs, so this handler is registered on the
  // secure-storage channel before openOverview.
  FakeSecretStore secrets_{store_.messenger()};
};

TEST_F(ConnectionDialogs, StoredCredentialsFillTheRdpDialogAndConnectSavesWhatWasTyped) {
  store("admin", "s3cret", "CORP");
  // awaitFuture blocks until the preference is stored, so the dialog opens with FreeRDP chosen and
  // the sent settings carry it as their client.
  torvane::testing::awaitFuture(
      container().notifier(state::rdpClientProvider).setClient(RdpClientType::freeRdp));
  core().replyValue(testing::op("launchRdp"), RdpLaunchResult{RdpClientType::freeRdp, false});
  openRdp();
  EXPECT_EQ(textOf("rdp-username"), "admin");
  EXPECT_EQ(textOf("rdp-password"), "s3cret");
  EXPECT_FALSE(dynamic_cast<Gtk::Entry&>(*byName("rdp-password")).get_visibility());
  EXPECT_EQ(textOf("rdp-domain"), "CORP");
  EXPECT_TRUE(dynamic_cast<Gtk::CheckButton&>(*byName("rdp-save-credentials")).get_active());
  typeInto("rdp-username", "root");
  // Emptying the domain field is what removes the stored domain key on connect. The user key is
  // overwritten with the new text and the password is written back unchanged.
  typeInto("rdp-domain", "");
  press("rdp-connect");
  ASSERT_TRUE(launchedOnce("launchRdp"));
  EXPECT_FALSE(shown("rdp-dialog"));
  EXPECT_EQ(secrets_.secrets,
            (std::map<std::string, std::string>{{"rdp_user_proj-a:zone-a:web", "root"},
                                                {"rdp_pass_proj-a:zone-a:web", "s3cret"}}))
      << "an empty domain deletes the stored one";
  // Unset fields keep their defaults, so the whole-struct comparison also requires the emptied
  // domain and the untouched fullscreen switch to arrive as those defaults. The size fields were
  // not touched, so their opening values, 1920 and 1080, are sent.
  RdpSettings expected;
  expected.username = "root";
  expected.password = "s3cret";
  expected.width = 1920u;
  expected.height = 1080u;
  expected.client = RdpClientType::freeRdp;
  EXPECT_EQ(launched<RdpSettings>("launchRdp"), expected);
  expectRemembered("rdp", true);
}

TEST_F(ConnectionDialogs, UntickingSaveClearsTheStoreAndEmptyTextsAndFullscreenAreSentAsNone) {
  store("admin", "s3cret", "");
  core().replyValue(testing::op("launchRdp"), RdpLaunchResult{RdpClientType::remmina, false});
  openRdp();
  // With Save unticked, connect deletes the stored keys instead of writing them, which is why the
  // map ends up empty.
  dynamic_cast<Gtk::CheckButton&>(*byName("rdp-save-credentials")).set_active(false);
  typeInto("rdp-password", "");
  setSwitch("rdp-fullscreen", true);
  EXPECT_FALSE(shown("rdp-width")) << "no size in fullscreen";
  press("rdp-connect");
  ASSERT_TRUE(launchedOnce("launchRdp"));
  EXPECT_TRUE(secrets_.secrets.empty());
  const RdpSettings sent = launched<RdpSettings>("launchRdp");
  // The username was still filled in from the store. Unticking Save removes only the stored copy,
  // not what the dialog sends.
  EXPECT_EQ(sent.username, "admin");
  EXPECT_EQ(sent.password, std::nullopt);
  EXPECT_EQ(sent.domain, std::nullopt);
  EXPECT_TRUE(sent.fullscreen);
  EXPECT_EQ(sent.width, std::nullopt);
  EXPECT_EQ(sent.height, std::nullopt);
}

TEST_F(ConnectionDialogs, ALaunchThatFailsIsRememberedAsFailed) {
  // The launch call fails with a native error, yet the history still gets an entry for it, marked
  // as unsuccessful.
  core().replyNativeError(testing::op("launchRdp"), "no RDP client installed");
  openRdp();
  press("rdp-connect");
  expectRemembered("rdp", false);
}

TEST_F(ConnectionDialogs, AStoreThatCannotBeReadIsNamedAndTheDialogOpensEmpty) {
  store("admin", "s3cret", "");
  // failReads makes every read answer with the fake's "the keyring is locked" error, which the
  // snackbar quotes after its own prefix.
  secrets_.failReads = true;
  openRdp();
  EXPECT_EQ(snackbar(), "Could not read the saved credentials: the keyring is locked");
  EXPECT_EQ(textOf("rdp-username"), "");
  EXPECT_EQ(textOf("rdp-password"), "");
  // With nothing read, the box is not shown ticked. The next test checks that it is inconsistent
  // rather than plainly off.
  EXPECT_FALSE(dynamic_cast<Gtk::CheckButton&>(*byName("rdp-save-credentials")).get_active());
}

TEST_F(ConnectionDialogs, AfterAFailedReadConnectLeavesTheStoredCredentialsAlone) {
  store("admin", "s3cret", "CORP");
  const std::map<std::string, std::string> before = secrets_.secrets;
  secrets_.failReads = true;
  core().replyValue(testing::op("launchRdp"), RdpLaunchResult{RdpClientType::remmina, false});
  openRdp();
  auto& save = dynamic_cast<Gtk::CheckButton&>(*byName("rdp-save-credentials"));
  EXPECT_TRUE(save.get_inconsistent()) << "neither saved nor cleared: unknown";
  typeInto("rdp-username", "guest");
  // Connecting while the box is still inconsistent neither writes nor deletes, so the map stays
  // equal to the snapshot even though the typed user differs.
  press("rdp-connect");
  ASSERT_TRUE(launchedOnce("launchRdp"));
  EXPECT_EQ(secrets_.secrets, before);
  EXPECT_EQ(launched<RdpSettings>("launchRdp").username, "guest");
}

// One pass of the failed-read scenario: how many clicks the Save box gets, and the whole keyring
// expected after connecting.
struct UnreadChoiceCase {
  const char* what;
  int clicks;  // on "Save Credentials", as the user clicks it
  std::map<std::string, std::string> storedAfter;
};

TEST_F(ConnectionDialogs, AfterAFailedReadOnlyTheUsersOwnChoiceSavesOrClears) {
  // One click takes the box out of its inconsistent state to ticked, and a second click unticks
  // it. The domain was never read back, so its field is empty: the ticked case saves no domain
  // key, and the unticked case deletes all three keys.
  const std::vector<UnreadChoiceCase> cases = {
      {"ticked: what was typed is saved",
       1,
       {{"rdp_user_proj-a:zone-a:web", "guest"}, {"rdp_pass_proj-a:zone-a:web", "pw"}}},
      {"ticked, then unticked: cleared on purpose", 2, {}},
  };
  // One reply serves every pass. Replies and call counts persist across passes, so launches counts
  // the calls made so far.
  core().replyValue(testing::op("launchRdp"), RdpLaunchResult{RdpClientType::remmina, false});
  int launches = 0;
  for (const UnreadChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    store("admin", "s3cret", "CORP");
    secrets_.failReads = true;
    openRdp();
    // Reads work again once the dialog is open, so only the opening read fails.
    secrets_.failReads = false;
    typeInto("rdp-username", "guest");
    typeInto("rdp-password", "pw");
    auto& save = dynamic_cast<Gtk::CheckButton&>(*byName("rdp-save-credentials"));
    for (int click = 0; click < c.clicks; ++click) save.clicked();
    EXPECT_FALSE(save.get_inconsistent());
    press("rdp-connect");
    ASSERT_TRUE(
        pumpUntil([&] { return core().callCount(testing::op("launchRdp")) == launches + 1; }));
    ++launches;
    EXPECT_EQ(secrets_.secrets, c.storedAfter);
  }
}

TEST_F(ConnectionDialogs, AFailedSaveIsShownInTheDialogWhichStaysOpenForAnotherTry) {
  core().replyValue(testing::op("launchRdp"), RdpLaunchResult{RdpClientType::remmina, false});
  openRdp();
  typeInto("rdp-username", "admin");
  dynamic_cast<Gtk::CheckButton&>(*byName("rdp-save-credentials")).set_active(true);
  // The fake checks failWrites before looking at the method, so both writes and deletes fail here.
  secrets_.failWrites = true;
  press("rdp-connect");
  ASSERT_TRUE(pumpUntil([&] { return shown("rdp-store-failure"); }));
  EXPECT_EQ(textOf("rdp-store-failure"), "Could not save the credentials: the keyring is locked");
  EXPECT_TRUE(shown("rdp-dialog"));
  // Credentials are saved before the launch. Because the save failed, launchRdp was never called,
  // and the dialog stays open showing the error.
  EXPECT_EQ(core().callCount(testing::op("launchRdp")), 0);
  // Once writes work again, the same open dialog connects with what was already typed.
  secrets_.failWrites = false;
  press("rdp-connect");
  ASSERT_TRUE(launchedOnce("launchRdp"));
  EXPECT_EQ(secrets_.secrets["rdp_user_proj-a:zone-a:web"], "admin");
}

// A pair of texts typed into the VNC size fields, with the value expected at launch for each side.
struct SizeCase {
  const char* width;
  const char* height;
  std::optional<uint32_t> sentWidth;  // none: refused, "Connect" disabled
  std::optional<uint32_t> sentHeight;
};

// gtest finds this overload by argument-dependent lookup and uses it to name a failing case by its
// two texts instead of by raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << "\"" << c.width << "\" x \"" << c.height << "\"";
}

class DisplaySize : public ConnectionDialogs, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DisplaySize, WholeNumbersUpTo16384AreSentOthersStandForTheDefaultOrAreRefused) {
  const SizeCase& c = GetParam();
  core().replyValue(testing::op("launchVnc"), VncLaunchResult{VncClientType::remmina, false});
  press("overview-vnc");
  typeInto("vnc-width", c.width);
  typeInto("vnc-height", c.height);
  // A pair is accepted only if both sides are. A single refused side disables Connect for the
  // whole pair, as "0" x "720" shows, although 720 alone passes.
  const bool accepted = c.sentWidth && c.sentHeight;
  EXPECT_EQ(enabled("vnc-connect"), accepted);
  EXPECT_EQ(shown("vnc-size-refused"), !accepted);
  // Connect is pressed even when it is disabled, to check that a refused pair starts no launch.
  press("vnc-connect");
  if (!accepted) {
    EXPECT_TRUE(shown("vnc-dialog")) << "a refused size launches nothing";
    return;
  }
  ASSERT_TRUE(launchedOnce("launchVnc"));
  const VncSettings sent = launched<VncSettings>("launchVnc");
  EXPECT_EQ(sent.width, c.sentWidth);
  EXPECT_EQ(sent.height, c.sentHeight);
}

// Traced through the cases: an empty field and "abc" both fall back to the default, sending
// 1920x1080. Spaces around " 800 " are ignored. 16384 is the largest value accepted and 16385 the
// smallest refused. Zero, a negative number and a number too large for uint32_t are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, DisplaySize,
    ::testing::Values(SizeCase{"1280", "720", 1280u, 720u}, SizeCase{"", "abc", 1920u, 1080u},
                      SizeCase{" 800 ", "16384", 800u, 16384u},
                      SizeCase{"0", "720", std::nullopt, 720u},
                      SizeCase{"1280", "16385", 1280u, std::nullopt},
                      SizeCase{"-5", "720", std::nullopt, 720u},
                      SizeCase{"99999999999999999999", "720", std::nullopt, 720u}));

TEST_F(ConnectionDialogs, VncSendsItsOptionsAndStoresNothing) {
  core().replyValue(testing::op("launchVnc"), VncLaunchResult{VncClientType::remmina, false});
  press("overview-vnc");
  ASSERT_TRUE(shown("vnc-dialog"));
  EXPECT_EQ(dynamic_cast<Gtk::ComboBoxText&>(*byName("vnc-quality")).get_active_text(),
            "Auto (Recommended)");
  setSwitch("vnc-view-only", true);
  dynamic_cast<Gtk::ComboBoxText&>(*byName("vnc-quality")).set_active_id("low");
  // Turning fullscreen on and off hides the size fields and then shows them again. The width must
  // come back as 1920, not emptied.
  setSwitch("vnc-fullscreen", true);
  setSwitch("vnc-fullscreen", false);
  EXPECT_EQ(textOf("vnc-width"), "1920") << "the numbers come back as they were";
  press("vnc-connect");
  ASSERT_TRUE(launchedOnce("launchVnc"));
  const VncSettings sent = launched<VncSettings>("launchVnc");
  EXPECT_EQ(sent.password, std::nullopt) << "an empty password is none";
  EXPECT_TRUE(sent.viewOnly);
  EXPECT_EQ(sent.quality, VncQuality::low);
  EXPECT_EQ(sent.width, 1920u);
  // The VNC dialog never writes to the keyring, even though it has a password field.
  EXPECT_TRUE(secrets_.secrets.empty());
  expectRemembered("vnc", true);
}

// One keyboard case: the overview button that opens the dialog, the field focused before the key
// is sent, the key, and the launch it should cause.
struct KeyCase {
  const char* what;
  const char* button;
  const char* dialog;
  const char* field;
  unsigned key;
  const char* launch;  // the operation Enter runs; none for Escape
};

// Names a failing case by its description instead of by its raw fields.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.what;
}

class DialogKeys : public ConnectionDialogs, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeys, EscapeCancelsAndEnterConnects) {
  const KeyCase& c = GetParam();
  // Both launch replies and the stored pair are set in every case. That way Enter in either dialog
  // can connect, and the escape cases have exactly two stored keys to keep.
  core().replyValue(testing::op("launchRdp"), RdpLaunchResult{RdpClientType::remmina, false});
  core().replyValue(testing::op("launchVnc"), VncLaunchResult{VncClientType::remmina, false});
  store("admin", "s3cret", "");
  press(c.button);
  ASSERT_TRUE(pumpUntil([&] { return shown(c.dialog); }));
  // Focus goes into a field so the key arrives where a user's would. Enter in the domain or width
  // field must still reach Connect.
  byName(c.field)->grab_focus();
  pressKey(c.key);
  EXPECT_TRUE(pumpUntil([&] { return !shown(c.dialog); }));
  // Lets any launch or store write caused by the key finish before the counts are checked.
  settle();
  if (c.launch != nullptr) {
    EXPECT_TRUE(launchedOnce(c.launch));
  } else {
    EXPECT_EQ(
        core().callCount(testing::op("launchRdp")) + core().callCount(testing::op("launchVnc")), 0);
    EXPECT_EQ(core().callCount(testing::op("startConnection")), 0);
    EXPECT_EQ(secrets_.secrets.size(), 2u) << "cancelling leaves the stored credentials";
  }
}

INSTANTIATE_TEST_SUITE_P(Keyboard, DialogKeys,
                         ::testing::Values(KeyCase{"rdp escape", "overview-rdp", "rdp-dialog",
                                                   "rdp-username", GDK_KEY_Escape, nullptr},
                                           KeyCase{"rdp enter", "overview-rdp", "rdp-dialog",
                                                   "rdp-domain", GDK_KEY_Return, "launchRdp"},
                                           KeyCase{"vnc escape", "overview-vnc", "vnc-dialog",
                                                   "vnc-password", GDK_KEY_Escape, nullptr},
                                           KeyCase{"vnc enter", "overview-vnc", "vnc-dialog",
                                                   "vnc-width", GDK_KEY_Return, "launchVnc"}));

// Fixture that opens the overview and then the custom tunnel dialog in every test. It programs no
// startConnection reply, so the test that connects sets its own.
class CustomTunnelDialog : public OverviewTest {
 protected:
  CustomTunnelDialog() {
    openOverview();
    press("overview-custom-tunnel");
  }

  bool chosen(int port) {
    // A port with no preset chip gives a null cast, which counts as not chosen instead of
    // crashing.
    auto* chip = dynamic_cast<Gtk::ToggleButton*>(byName("port-preset-" + std::to_string(port)));
    return chip && chip->get_active();
  }
  bool typedLooksCustom() {
    // A typed port is marked by the field-custom style class on the entry.
    return byName("custom-port-field")->get_style_context()->has_class("field-custom");
  }
};

TEST_F(CustomTunnelDialog, ATypedPortWinsOverAChosenPresetAndAPresetEmptiesTheField) {
  EXPECT_FALSE(enabled("custom-tunnel-connect")) << "nothing chosen yet";
  press("port-preset-3389");
  EXPECT_TRUE(chosen(3389));
  EXPECT_EQ(textOf("custom-port-selected"), "Selected port: 3389");
  // Typing a port deselects the chosen chip. The text is taken as a typed port even when a preset
  // chip exists for the same number.
  typeInto("custom-port-field", "22");
  EXPECT_FALSE(chosen(3389));
  EXPECT_FALSE(chosen(22)) << "the SSH preset has that port, but it was typed";
  EXPECT_TRUE(typedLooksCustom());
  EXPECT_EQ(textOf("custom-port-selected"), "Selected port: 22");
  // Choosing a preset clears both the typed text and its style, so only one of the two sources is
  // in effect at a time.
  press("port-preset-6379");
  EXPECT_EQ(textOf("custom-port-field"), "");
  EXPECT_FALSE(typedLooksCustom());
  EXPECT_EQ(textOf("custom-port-selected"), "Selected port: 6379");
  // Pressing the chosen chip again leaves no port at all, so Connect turns off and the
  // selected-port label hides.
  press("port-preset-6379");
  EXPECT_FALSE(chosen(6379)) << "pressing the chosen chip again lets it go";
  EXPECT_FALSE(enabled("custom-tunnel-connect"));
  EXPECT_FALSE(shown("custom-port-selected"));
}

TEST_F(CustomTunnelDialog, AnUnusablePortLeavesATypedChoiceEmptyButKeepsAPreset) {
  // A valid port is typed first, so the loop shows each bad text replacing it and leaving no port.
  typeInto("custom-port-field", "8443");
  for (const char* text : {"0", "65536", "web"}) {
    typeInto("custom-port-field", text);
    EXPECT_FALSE(enabled("custom-tunnel-connect")) << text;
  }
  press("port-preset-5432");
  // With a preset chosen, unusable text in the field does not deselect it, unlike a valid typed
  // port.
  for (const char* text : {"0", "65536", "web"}) {
    typeInto("custom-port-field", text);
    EXPECT_TRUE(chosen(5432)) << text;
    EXPECT_EQ(textOf("custom-port-selected"), "Selected port: 5432") << text;
  }
}

// "Connect" is off while the text is no port, and the dialog says why under the field.
TEST_F(CustomTunnelDialog, ATypedTextThatIsNoPortIsRefusedInWords) {
  // A refusal needs both parts to show: the message label and the field-refused style on the
  // entry.
  const auto refusedInWords = [&] {
    return shown("custom-port-refused") &&
           byName("custom-port-field")->get_style_context()->has_class("field-refused");
  };
  EXPECT_FALSE(refusedInWords()) << "an empty field is no refusal";
  // 99999 is above 65535, 0 is below 1, -22 is negative and "web" is not a number. All four get
  // the same message.
  for (const char* text : {"99999", "0", "web", "-22"}) {
    typeInto("custom-port-field", text);
    EXPECT_FALSE(enabled("custom-tunnel-connect")) << text;
    EXPECT_TRUE(refusedInWords()) << text;
    EXPECT_EQ(textOf("custom-port-refused"), "The port must be a number from 1 to 65535");
  }
  // Spaces around the number are ignored, as in the VNC size fields.
  typeInto("custom-port-field", " 8443 ");
  EXPECT_TRUE(enabled("custom-tunnel-connect"));
  EXPECT_FALSE(refusedInWords());
  typeInto("custom-port-field", "99999");
  press("port-preset-22");
  EXPECT_FALSE(refusedInWords()) << "choosing a preset empties the field";
}

TEST_F(CustomTunnelDialog, EscapeCancelsAndEnterInTheFieldConnects) {
  // This fixture sets no startConnection reply of its own, so one is programmed here for the Enter
  // case.
  core().replyValue(testing::op("startConnection"), uint16_t{40300});
  pressKey(GDK_KEY_Escape);
  EXPECT_FALSE(shown("custom-tunnel-dialog"));
  EXPECT_EQ(core().callCount(testing::op("startConnection")), 0);
  // Escape closed the dialog the fixture opened, so it is opened again for the Enter case.
  press("overview-custom-tunnel");
  // Focus goes into the field so that Return reaches it. With a valid typed port, Enter connects.
  byName("custom-port-field")->grab_focus();
  typeInto("custom-port-field", "9000");
  pressKey(GDK_KEY_Return);
  EXPECT_FALSE(shown("custom-tunnel-dialog"));
  // The dialog closes at once, but startConnection is awaited, because the call goes out through
  // the main loop.
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 1; }));
  EXPECT_EQ(startedPort(), 9000);
}

// A field is read out by its caption, in the language on show; the caption is a label apart.
TEST_F(ConnectionDialogs, TheRdpFieldsAreNamedByTheirCaptions) {
  // Both languages run in one test. Each pass ends by pressing Cancel, so openRdp can open the
  // dialog again in the next pass.
  for (const bool spanish : {false, true}) {
    useSpanish(spanish);
    openRdp();
    const std::vector<std::pair<const char*, std::string>> fields = {
        {"rdp-username", spanish ? "Usuario" : "Username"},
        {"rdp-password", spanish ? "Contraseña" : "Password"},
        {"rdp-domain", spanish ? "Dominio (opcional)" : "Domain (Optional)"},
        {"rdp-width", spanish ? "Ancho" : "Width"},
        {"rdp-height", spanish ? "Alto" : "Height"}};
    for (const auto& [name, caption] : fields) {
      // The accessible name is compared, so the caption must be a label linked to the field, not
      // text inside the entry.
      EXPECT_EQ(byName(name)->get_accessible()->get_name(), caption) << name;
    }
    press("rdp-cancel");
  }
}

TEST_F(ConnectionDialogs, TheDialogsSpeakSpanish) {
  useSpanish(true);
  openRdp();
  for (const char* text :
       {"Configuración de conexión", "Usuario", "Contraseña", "Dominio (opcional)",
        "Guardar credenciales", "Pantalla completa", "Ancho", "Alto", "Cancelar", "Conectar"}) {
    EXPECT_TRUE(holds("rdp-dialog", text)) << text;
  }
  // Each dialog is cancelled before the next one is opened from the overview.
  press("rdp-cancel");
  press("overview-vnc");
  for (const char* text :
       {"Configuración de conexión VNC", "Contraseña (opcional)",
        "Déjelo vacío si el servidor VNC no tiene contraseña", "Opciones de pantalla",
        "Solo visualización", "Modo de solo lectura (sin entrada de teclado ni ratón)", "Calidad",
        "Calidad de conexión"}) {
    EXPECT_TRUE(holds("vnc-dialog", text)) << text;
  }
  EXPECT_EQ(dynamic_cast<Gtk::ComboBoxText&>(*byName("vnc-quality")).get_active_text(),
            "Automática (recomendado)");
  press("vnc-cancel");
  press("overview-custom-tunnel");
  for (const char* text :
       {"Configuración de túnel personalizado",
        "Seleccione un servicio predefinido o introduzca un puerto personalizado:",
        "Puerto personalizado"}) {
    EXPECT_TRUE(holds("custom-tunnel-dialog", text)) << text;
  }
  press("port-preset-22");
  // The selected-port and refusal texts contain a value, and they are checked in Spanish too.
  EXPECT_EQ(textOf("custom-port-selected"), "Puerto seleccionado: 22");
  typeInto("custom-port-field", "99999");
  EXPECT_EQ(textOf("custom-port-refused"), "El puerto debe ser un número del 1 al 65535");
}

}  // namespace
}  // namespace torvane::app::features::workspace
