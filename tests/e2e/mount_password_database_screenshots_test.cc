// Pictures of the SSHFS mount dialog, the Windows password dialog and the database panel in the
// real torvane-desktop against the real gcloud CLI and the local cloud, each opened from its VM's
// overview tab as a user opens it, light and dark, in English and Spanish, written for people to
// look at. The test checks that each picture was written.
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
constexpr char kLinuxVm[] = "web-frontend";
constexpr char kWindowsVm[] = "win-desktop";

// What the steps read and press, in the language of the run.
struct Words {
  const char* close;
  const char* database;
  const char* databaseTitle;
  const char* mountSshfs;
  const char* mountTitle;
  const char* sshUsername;
  const char* mountPoint;
  const char* windowsPassword;
  const char* username;
  const char* generate;
  const char* generated;
};

struct Look {
  const char* mode;
  const char* language;
  Words words;
};

void PrintTo(const Look& look, std::ostream* out) {
  *out << look.mode << "-" << look.language;
}

const Words kEnglish{"Close",
                     "Database",
                     "Database Connection",
                     "Mount SSHFS",
                     "Mount Remote Filesystem",
                     "SSH Username",
                     "Local Mount Point",
                     "Windows Password",
                     "Username",
                     "Generate New",
                     "Generated Credential"};
const Words kSpanish{"Cerrar",
                     "Base de datos",
                     "Conexión a base de datos",
                     "Montar SSHFS",
                     "Montar sistema de archivos remoto",
                     "Usuario SSH",
                     "Punto de montaje local",
                     "Contraseña de Windows",
                     "Usuario",
                     "Generar nueva",
                     "Credencial generada"};

class MountPasswordDatabaseScreenshots : public DesktopSession,
                                         public ::testing::WithParamInterface<Look> {
 protected:
  void SetUp() override {
    DesktopSession::SetUp();
    // The relay carries the VM's SSH port, so that its tunnel opens; nothing is mounted.
    cloud_.changeInstance(
        {{"project", kProject}, {"zone", kZone}, {"name", kLinuxVm}, {"ports", {{"22", "echo"}}}});
    const std::filesystem::path store = environment_.dataHome() / "com.torvane";
    std::filesystem::create_directories(store);
    const nlohmann::json preferences = {{"theme_mode", GetParam().mode},
                                        {"app_locale", GetParam().language},
                                        {"selected_project_ids", {kProject}}};
    std::ofstream(store / "preferences.json") << preferences.dump(2);
    std::filesystem::create_directories(TORVANE_SCREENSHOT_DIR);
  }

  std::string picture(const std::string& what) const {
    return std::string(TORVANE_SCREENSHOT_DIR) + "/" + what + "-" + GetParam().mode + "-" +
           GetParam().language + ".png";
  }
};

TEST_P(MountPasswordDatabaseScreenshots, EachToolIsWrittenAsPicture) {
  const Words& words = GetParam().words;
  const std::vector<std::string> files = {picture("database-panel"), picture("sshfs-mount"),
                                          picture("windows-password")};
  for (const std::string& file : files) std::filesystem::remove(file);
  startProgram();
  const std::string linuxVm = kLinuxVm;
  const std::string windowsVm = kWindowsVm;
  ASSERT_NO_FATAL_FAILURE(
      drive({"dashboard", "row:" + linuxVm, "open:" + linuxVm,
             // The database panel, as its overview button opens it.
             std::string("press:") + words.database, std::string("text:") + words.databaseTitle,
             "shot:" + files[0], std::string("press:") + words.close,
             // The SSHFS dialog over the VM's SSH tunnel, which the button opened first.
             std::string("press:") + words.mountSshfs, std::string("text:") + words.mountTitle,
             // Once the account's user name and the mount point under the home are suggested.
             std::string("filled:") + words.sshUsername, std::string("filled:") + words.mountPoint,
             "shot:" + files[1], std::string("press:") + words.close,
             // A password set on the Windows VM through the CLI and shown with its user.
             "open:" + windowsVm, std::string("press:") + words.windowsPassword,
             std::string("fill:") + words.username + "=ada", std::string("press:") + words.generate,
             std::string("text:") + words.generated, std::string("enabled:") + words.generate,
             "shot:" + files[2]}));
  for (const std::string& file : files) {
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_GT(std::filesystem::file_size(file), 10'000u) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(LightAndDarkInBothLanguages, MountPasswordDatabaseScreenshots,
                         ::testing::Values(Look{"light", "en", kEnglish},
                                           Look{"dark", "en", kEnglish},
                                           Look{"light", "es", kSpanish},
                                           Look{"dark", "es", kSpanish}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           return std::string(info.param.mode) + "_" + info.param.language;
                         });

}  // namespace
}  // namespace torvane::e2e
