// Pictures of an instance's overview tab in the real torvane-desktop against the real gcloud CLI
// and the local cloud, in both themes and both languages, written for people to look at: the VM's
// details and actions, and two tunnels opened from its Custom Tunnel dialog through the relay. The
// test checks that each picture was taken once the tab showed both tunnels healthy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/desktop_session.h"

namespace torvane::e2e {
namespace {

constexpr char kProject[] = "alpha-project";
constexpr char kZone[] = "europe-west1-b";
constexpr char kVm[] = "web-frontend";

struct Look {
  const char* theme;
  const char* locale;
};

// The words the steps look for, in the picture's language.
struct Words {
  std::string resources;
  std::string customTunnel;
  std::string connect;
  std::string healthy;
  std::string unhealthy;
  std::string tunnelTo;
  std::string creating;  // the snackbar of the last tunnel
  std::string refused;   // the start of the card's words for a port nothing listens on
  std::string network;   // the words for a failure of the user's own network
};

Words wordsIn(const std::string& locale) {
  if (locale == "es") {
    return {"Recursos de la instancia",
            "Túnel personalizado",
            "Conectar",
            "Saludable",
            "No saludable",
            "Túnel → :",
            "Creando túnel al puerto 6379…",
            "La VM no aceptó la conexión de IAP a este puerto*",
            "Error de red. Verifique su conexión."};
  }
  return {"Instance Resources",
          "Custom Tunnel",
          "Connect",
          "Healthy",
          "Unhealthy",
          "Tunnel → :",
          "Creating tunnel to port 6379…",
          "The VM did not accept IAP's connection to this port*",
          "Network error. Check your connection."};
}

void PrintTo(const Look& look, std::ostream* out) {
  *out << look.theme << "-" << look.locale;
}

class OverviewScreenshots : public DesktopSession, public ::testing::WithParamInterface<Look> {
 protected:
  void SetUp() override {
    DesktopSession::SetUp();
    // The relay answers on both ports; what is sent comes back.
    cloud_.changeInstance({{"project", kProject},
                           {"zone", kZone},
                           {"name", kVm},
                           {"ports", {{"5432", "echo"}, {"6379", "echo"}}}});
    const std::filesystem::path store = environment_.dataHome() / "com.torvane";
    std::filesystem::create_directories(store);
    const nlohmann::json preferences = {{"theme_mode", GetParam().theme},
                                        {"app_locale", GetParam().locale},
                                        {"selected_project_ids", {kProject}}};
    std::ofstream(store / "preferences.json") << preferences.dump(2);
    std::filesystem::create_directories(TORVANE_SCREENSHOT_DIR);
  }

  std::string picture(const std::string& what = "overview") const {
    return std::string(TORVANE_SCREENSHOT_DIR) + "/" + what + "-" + GetParam().theme + "-" +
           GetParam().locale + ".png";
  }

  const Words words_ = wordsIn(GetParam().locale);
};

TEST_P(OverviewScreenshots, TheOverviewWithTwoHealthyTunnelsIsWrittenAsPicture) {
  const std::string file = picture();
  std::filesystem::remove(file);
  startProgram();
  const Words& words = words_;
  std::vector<std::string> steps{"size:1280x1080", "dashboard", std::string("row:") + kVm,
                                 std::string("open:") + kVm, "text:" + words.resources};
  for (const auto& [preset, port] :
       {std::pair{"PostgreSQL\n:5432", "5432"}, std::pair{"Redis\n:6379", "6379"}}) {
    steps.insert(steps.end(), {"press:" + words.customTunnel, std::string("press:") + preset,
                               "press:" + words.connect, "text:" + words.tunnelTo + port});
  }
  // The tab is busy while a tunnel opens; once it is not, both cards say how their tunnel is.
  steps.insert(steps.end(), {"enabled:" + words.customTunnel, "text:" + words.healthy,
                             "gone:" + words.unhealthy, "gone:" + words.creating, "shot:" + file});
  ASSERT_NO_FATAL_FAILURE(drive(steps));
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_GT(std::filesystem::file_size(file), 10'000u) << file;
}

TEST_P(OverviewScreenshots, ATunnelThatFailedSaysWhyInAPicture) {
  const std::string file = picture("overview-failed-tunnel");
  std::filesystem::remove(file);
  startProgram();
  const Words& words = words_;
  // Nothing listens on the VM's MySQL port: the relay refuses the tunnel. The card says so, with
  // the CLI's own text under it, and blames neither a firewall alone nor the user's network.
  ASSERT_NO_FATAL_FAILURE(
      drive({"size:1280x1080", "dashboard", std::string("row:") + kVm, std::string("open:") + kVm,
             "text:" + words.resources, "press:" + words.customTunnel, "press:MySQL/MariaDB\n:3306",
             "press:" + words.connect, "text:" + words.tunnelTo + "3306 " + words.unhealthy,
             "enabled:" + words.customTunnel, "text:" + words.refused,
             "text:While checking if a connection can be made: Error while connecting [4003: "
             "'failed to connect to backend']*",
             "gone:" + words.network, "shot:" + file}));
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_GT(std::filesystem::file_size(file), 10'000u) << file;
}

TEST_P(OverviewScreenshots, APortThatIsNoneIsRefusedUnderTheFieldInAPicture) {
  const std::string file = picture("custom-tunnel-refused");
  std::filesystem::remove(file);
  startProgram();
  ASSERT_NO_FATAL_FAILURE(drive(
      {"language:" + std::string(GetParam().locale), "size:1280x1080", "dashboard",
       std::string("row:") + kVm, std::string("open:") + kVm, "text:Instance Resources",
       "press:Custom Tunnel", "dialog:Custom Tunnel Configuration", "fill:Custom Port=99999",
       "text:The port must be a number from 1 to 65535", "disabled:Connect", "shot:" + file}));
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_GT(std::filesystem::file_size(file), 10'000u) << file;
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, OverviewScreenshots,
                         ::testing::Values(Look{"light", "en"}, Look{"dark", "en"},
                                           Look{"light", "es"}, Look{"dark", "es"}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           return std::string(info.param.theme) + "_" + info.param.locale;
                         });

}  // namespace
}  // namespace torvane::e2e
