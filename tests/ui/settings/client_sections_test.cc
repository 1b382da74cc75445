// The RDP and VNC client sections: installed and missing clients, the preferred one, and
// choosing another.
#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/image.h>

#include <chrono>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/clients/client_availability_providers.h"
#include "app/src/state/settings/client_preference_providers.h"
#include "tests/ui/settings/settings_dialog_fixture.h"

namespace torvane::app::features::settings {
namespace {

namespace keys = plugins::preference_keys;
using namespace std::chrono_literals;

using ClientSectionsTest = SettingsDialogTest;

// The five RDP radio names, used to check that none of them is built when no RDP client is
// installed.
const char* const kRdpRadios[] = {"settings-rdp-remmina", "settings-rdp-freeRdp",
                                  "settings-rdp-krdc", "settings-rdp-gnomeConnections",
                                  "settings-rdp-mstsc"};

TEST_F(ClientSectionsTest, NoInstalledRdpClientShowsOnlyTheWarningCard) {
  // An empty rdp list means no RDP client is installed; the other tools keep the fixture's
  // defaults.
  InstalledTools tools;
  tools.rdp = {};
  install(tools);
  open();
  EXPECT_EQ(textsIn("settings-rdp-none"),
            (std::vector<std::string>{"No RDP clients detected. Please install one of: Remmina, "
                                      "FreeRDP, KRDC, or GNOME Connections."}));
  // With no client installed, the whole radio list and its heading are left out, not just
  // disabled.
  for (const char* name : kRdpRadios) EXPECT_EQ(byName(name), nullptr) << name;
  EXPECT_EQ(byText("Select your preferred RDP client:"), nullptr);
  // The VNC section is not affected.
  EXPECT_NE(byName("settings-vnc-remmina"), nullptr);
}

// Both sections' tips are checked: each must hold exactly one text starting with "Tip: " and show
// an image first.
TEST_F(ClientSectionsTest, TheFallbackTipCarriesASymbolicIconNotAnEmoji) {
  InstalledTools tools;
  tools.rdp = {RdpClientType::freeRdp};
  install(tools);
  open();
  for (const char* tip : {"settings-rdp-tip", "settings-vnc-tip"}) {
    SCOPED_TRACE(tip);
    ASSERT_NE(byName(tip), nullptr);
    const std::vector<std::string> texts = textsIn(tip);
    ASSERT_EQ(texts.size(), 1u);
    // rfind from position 0 can only return 0 when the text begins with the prefix, so this is a
    // starts-with check.
    EXPECT_EQ(texts[0].rfind("Tip: ", 0), 0u) << texts[0];
    auto* box = dynamic_cast<Gtk::Box*>(byName(tip));
    ASSERT_NE(box, nullptr);
    // The tip box's first child must be an image whose icon is the symbolic information icon.
    auto* icon = dynamic_cast<Gtk::Image*>(box->get_children().front());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->property_icon_name().get_value(), "dialog-information-symbolic");
  }
}

// Only one RDP client is installed and preferred; every other RDP radio stays visible but
// insensitive, with a not-installed marker and two extra texts after its name.
TEST_F(ClientSectionsTest, OnlyFreeRdpInstalledLeavesTheOthersDisabled) {
  InstalledTools tools;
  tools.rdp = {RdpClientType::freeRdp};
  install(tools);
  fromCode(container().notifier(state::rdpClientProvider).setClient(RdpClientType::freeRdp));
  open();
  EXPECT_NE(byText("Select your preferred RDP client:"), nullptr);
  EXPECT_TRUE(radio("settings-rdp-freeRdp").get_sensitive());
  EXPECT_TRUE(selected("settings-rdp-freeRdp"));
  EXPECT_EQ(textsIn("settings-rdp-freeRdp"),
            (std::vector<std::string>{"FreeRDP (xfreerdp)", "CLI-based, widely available"}));
  EXPECT_EQ(byName("settings-rdp-freeRdp-not-installed"), nullptr);
  for (const char* name : {"settings-rdp-remmina", "settings-rdp-krdc",
                           "settings-rdp-gnomeConnections", "settings-rdp-mstsc"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(radio(name).get_sensitive());
    EXPECT_FALSE(selected(name));
    EXPECT_NE(byName(std::string(name) + "-not-installed"), nullptr);
    // Text 0 is the client's name; texts 1 and 2 are the not-installed lines.
    EXPECT_EQ(textsIn(name).at(1), "Not Installed");
    EXPECT_EQ(textsIn(name).at(2), "Install this client to use it");
  }
}

// No preference is set, so the default preferred client in each section is selected even though it
// is not installed and its radio is insensitive.
TEST_F(ClientSectionsTest, AnUninstalledPreferredClientShowsSelectedButDisabled) {
  InstalledTools tools;
  tools.rdp = {RdpClientType::freeRdp};
  tools.vnc = {VncClientType::tigerVnc};
  install(tools);
  open();
  EXPECT_TRUE(selected("settings-rdp-remmina"));
  EXPECT_FALSE(radio("settings-rdp-remmina").get_sensitive());
  EXPECT_TRUE(selected("settings-vnc-remmina"));
  EXPECT_FALSE(radio("settings-vnc-remmina").get_sensitive());
  EXPECT_TRUE(radio("settings-vnc-tigerVnc").get_sensitive());
}

TEST_F(ClientSectionsTest, ChoosingAClientStoresItAndAnnouncesItForTwoSeconds) {
  struct Case {
    const char* radio;
    const char* key;
    const char* stored;
    const char* snackbar;
  };
  // The store uses its own spellings, such as gnome_connections for gnomeConnections, so the test
  // pins the stored text rather than the enum name.
  const Case cases[] = {
      {"settings-rdp-gnomeConnections", keys::kRdpClient, "gnome_connections",
       "RDP client set to GNOME Connections"},
      {"settings-vnc-tigerVnc", keys::kVncClient, "tigervnc", "VNC client set to TigerVNC"},
  };
  InstalledTools tools;
  tools.rdp = {RdpClientType::remmina, RdpClientType::gnomeConnections};
  tools.vnc = {VncClientType::remmina, VncClientType::tigerVnc};
  install(tools);
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    choose(c.radio);
    EXPECT_EQ(storedText(c.key), c.stored);
    EXPECT_TRUE(selected(c.radio));
    EXPECT_EQ(snackbar(), c.snackbar);
    // The fake clock is moved in two steps around the two-second mark: at 1.9 s the snackbar is
    // still shown, and at 2.1 s it is gone; settle lets the timers fire.
    clock_.advance(1900ms);
    settle();
    EXPECT_EQ(snackbar(), c.snackbar);
    clock_.advance(200ms);
    settle();
    EXPECT_EQ(snackbar(), "");
  }
  // After both cases each provider holds its last chosen client, so a choice in one section does
  // not reset the other.
  EXPECT_EQ(container().read(state::rdpClientProvider), RdpClientType::gnomeConnections);
  EXPECT_EQ(container().read(state::vncClientProvider), VncClientType::tigerVnc);
}

TEST_F(ClientSectionsTest, NoInstalledVncClientShowsOnlyTheWarningCard) {
  InstalledTools tools;
  tools.vnc = {};
  install(tools);
  open();
  EXPECT_EQ(textsIn("settings-vnc-none"),
            (std::vector<std::string>{"No VNC clients detected. Please install one of: Remmina, "
                                      "TigerVNC, KRDC, or Vinagre."}));
  EXPECT_EQ(byName("settings-vnc-remmina"), nullptr);
}

TEST_F(ClientSectionsTest, SpanishTexts) {
  InstalledTools tools;
  // Only one VNC client is installed; RDP keeps its defaults, so the RDP heading and tip still
  // show.
  tools.vnc = {VncClientType::krdc};
  install(tools);
  useSpanish(true);
  open();
  EXPECT_NE(byText("Seleccione su cliente RDP preferido:"), nullptr);
  EXPECT_NE(byText("Consejo: si su cliente preferido no está disponible, la aplicación probará "
                   "automáticamente otros clientes instalados."),
            nullptr);
  EXPECT_NE(byText("Seleccione su cliente VNC preferido:"), nullptr);
  EXPECT_EQ(textsIn("settings-vnc-krdc"),
            (std::vector<std::string>{"KRDC", "Cliente VNC y RDP de KDE"}));
  // An uninstalled client's row shows its name and then the two Spanish not-installed lines.
  EXPECT_EQ(
      textsIn("settings-vnc-vinagre"),
      (std::vector<std::string>{"Vinagre", "No instalado", "Instale este cliente para usarlo"}));
  choose("settings-vnc-krdc");
  EXPECT_EQ(snackbar(), "Cliente VNC establecido en KRDC");
}

}  // namespace
}  // namespace torvane::app::features::settings
