// RDP and VNC launches against fake clients that record how they were started.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/native/launches/fake_clients.h"

namespace torvane::native::launches {
namespace {

namespace fs = std::filesystem;

// A password that no argument or connection file may contain; the tests search for it as a
// substring.
const std::string kSecret = "s3cret-Pa55";

// No password by default; 1280x800 shows up in FreeRDP's /size and in Remmina's resolution keys.
RdpSettings rdpSettings(RdpClientType client, std::optional<std::string> password = std::nullopt) {
  RdpSettings settings;
  settings.username = "jane";
  settings.password = std::move(password);
  settings.width = 1280;
  settings.height = 800;
  settings.client = client;
  return settings;
}

VncSettings vncSettings(VncClientType client, std::optional<std::string> password = std::nullopt) {
  VncSettings settings;
  settings.password = std::move(password);
  settings.quality = VncQuality::auto_;
  settings.client = client;
  return settings;
}

// Keeps only the permission bits, so the result compares directly with 0700 or 0600.
mode_t modeOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// Matches inside an argument too, so a password hidden in an option such as "/p:..." is still
// caught.
bool anyArgumentHolds(const std::vector<std::string>& argv, const std::string& text) {
  return std::any_of(argv.begin(), argv.end(),
                     [&](const auto& a) { return a.find(text) != std::string::npos; });
}

// Connection files go under the isolated environment's cache home, in torvane/rdp.
class RemoteDesktopLaunchTest : public ::testing::Test {
 protected:
  fs::path connectionDir() { return clients.env().cacheHome() / "torvane/rdp"; }
  testing::FakeClients clients;
};

// Both clients are installed and the preferred FreeRDP is started, with the fallback flag false;
// each option is checked as one whole argument.
TEST_F(RemoteDesktopLaunchTest, ThePreferredClientIsStartedWhenInstalled) {
  clients.install("remmina");
  clients.install("xfreerdp");

  const RdpLaunchResult result =
      ops::launchRdp(40123, "vm-win", rdpSettings(RdpClientType::freeRdp));

  EXPECT_EQ(result, (RdpLaunchResult{RdpClientType::freeRdp, false}));
  ASSERT_TRUE(clients.waitForRun("xfreerdp"));
  const auto argv = clients.argv("xfreerdp");
  EXPECT_NE(std::find(argv.begin(), argv.end(), "/v:127.0.0.1:40123"), argv.end());
  EXPECT_NE(std::find(argv.begin(), argv.end(), "/u:jane"), argv.end());
  EXPECT_NE(std::find(argv.begin(), argv.end(), "/size:1280x800"), argv.end());
}

TEST_F(RemoteDesktopLaunchTest, AMissingPreferredClientFallsBackToAnInstalledOne) {
  clients.install("krdc");

  const RdpLaunchResult result =
      ops::launchRdp(40123, "vm-win", rdpSettings(RdpClientType::remmina));

  EXPECT_EQ(result, (RdpLaunchResult{RdpClientType::krdc, true}));
  ASSERT_TRUE(clients.waitForRun("krdc"));
  EXPECT_EQ(clients.argv("krdc"), (std::vector<std::string>{"rdp://jane@127.0.0.1:40123"}));
}

// With no client installed, RDP and VNC launches both throw rather than start anything.
TEST_F(RemoteDesktopLaunchTest, NoInstalledClientIsAnError) {
  EXPECT_THROW(ops::launchRdp(40123, "vm-win", rdpSettings(RdpClientType::remmina)),
               core::NativeErrorException);
  EXPECT_THROW(ops::launchVnc(40123, "vm-vnc", vncSettings(VncClientType::tigerVnc)),
               core::NativeErrorException);
}

// xfreerdp3 is accepted as FreeRDP; the password reaches it only on standard input, ended by one
// newline.
TEST_F(RemoteDesktopLaunchTest, TheRdpPasswordGoesThroughStandardInputOnly) {
  clients.install("xfreerdp3");

  ops::launchRdp(40123, "vm-win", rdpSettings(RdpClientType::freeRdp, kSecret));

  ASSERT_TRUE(clients.waitForRun("xfreerdp3"));
  EXPECT_FALSE(anyArgumentHolds(clients.argv("xfreerdp3"), kSecret));
  EXPECT_EQ(clients.input("xfreerdp3"), kSecret + "\n");
}

// Given /u:, with /d: or without, "/from-stdin:force" makes FreeRDP ask for the password alone:
// an empty line before it would be taken as the password (the real client's login:
// RealFreeRdpTest).
TEST_F(RemoteDesktopLaunchTest, FreeRdpIsGivenThePasswordAloneWithADomainOrWithout) {
  // Two launches, without a domain and with "CORP", must each pass "/from-stdin:force" and give
  // exactly the password and a newline on standard input.
  clients.install("xfreerdp");
  RdpSettings settings = rdpSettings(RdpClientType::freeRdp, kSecret);

  ops::launchRdp(40123, "vm-win", settings);
  ASSERT_TRUE(clients.waitForRun("xfreerdp"));
  const auto argv = clients.argv("xfreerdp");
  EXPECT_NE(std::find(argv.begin(), argv.end(), "/from-stdin:force"), argv.end());
  EXPECT_EQ(clients.input("xfreerdp"), kSecret + "\n");

  // Removing the first run's argv record makes waitForRun wait for the second launch instead of
  // returning at once.
  fs::remove(clients.env().path("client-records/xfreerdp.argv"));
  settings.domain = "CORP";
  ops::launchRdp(40123, "vm-win", settings);
  ASSERT_TRUE(clients.waitForRun("xfreerdp"));
  const auto withDomain = clients.argv("xfreerdp");
  EXPECT_NE(std::find(withDomain.begin(), withDomain.end(), "/d:CORP"), withDomain.end());
  EXPECT_EQ(clients.input("xfreerdp"), kSecret + "\n");
}

// 512 characters are refused with a message naming FreeRDP, and no argv record exists, because the
// refusal comes before the client is started.
TEST_F(RemoteDesktopLaunchTest, APasswordLongerThanFreeRdpReadsIsRefusedInWords) {
  clients.install("xfreerdp");

  try {
    ops::launchRdp(40123, "vm-win", rdpSettings(RdpClientType::freeRdp, std::string(512, 'p')));
    FAIL() << "a password FreeRDP would cut was passed";
  } catch (const core::NativeErrorException& e) {
    EXPECT_NE(std::string(e.what()).find("too long for FreeRDP"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(clients.env().path("client-records/xfreerdp.argv")));
}

// The client's session id differs from the test process's, so it was started in a session of its
// own.
TEST_F(RemoteDesktopLaunchTest, ClientsRunInASessionOfTheirOwn) {
  clients.install("xfreerdp3");

  ops::launchRdp(40123, "vm-win", rdpSettings(RdpClientType::freeRdp));

  ASSERT_TRUE(clients.waitForRun("xfreerdp3"));
  EXPECT_NE(clients.session("xfreerdp3"), ::getsid(0));
}

// Remmina gets exactly "-c" and a path; the file sits in a 0700 directory with mode 0600 and names
// the server but holds no password.
TEST_F(RemoteDesktopLaunchTest, RemminaGetsAPrivateConnectionFileWithoutThePassword) {
  clients.install("remmina");

  ops::launchRdp(40123, "vm-win", rdpSettings(RdpClientType::remmina, kSecret));

  ASSERT_TRUE(clients.waitForRun("remmina"));
  const auto argv = clients.argv("remmina");
  ASSERT_EQ(argv.size(), 2u);
  EXPECT_EQ(argv[0], "-c");
  const fs::path file = argv[1];
  EXPECT_EQ(file.parent_path(), connectionDir());
  EXPECT_EQ(modeOf(connectionDir()), 0700u);
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_NE(clients.fileGiven("remmina").find("server=127.0.0.1:40123"), std::string::npos);
  EXPECT_EQ(clients.fileGiven("remmina").find(kSecret), std::string::npos);
}

// The two files written by hand carry no run tag and are removed, while the current run's file
// stays; a second cleanup finds nothing more, returning 0.
TEST_F(RemoteDesktopLaunchTest, CleanupRemovesTheFilesOfEarlierRunsOnly) {
  clients.install("remmina");
  ops::launchRdp(40123, "vm-win", rdpSettings(RdpClientType::remmina));
  ASSERT_TRUE(clients.waitForRun("remmina"));
  const fs::path current = clients.argv("remmina")[1];
  std::ofstream(connectionDir() / "old-1.remmina") << "[remmina]\n";
  std::ofstream(connectionDir() / "old-2.remmina") << "[remmina]\n";

  EXPECT_EQ(ops::cleanupRdpConfigFiles(), 2u);
  EXPECT_TRUE(fs::exists(current));
  EXPECT_FALSE(fs::exists(connectionDir() / "old-1.remmina"));
  EXPECT_EQ(ops::cleanupRdpConfigFiles(), 0u);
}

// The fake vncpasswd prints a fixed text whatever it reads; the viewer must get that text in the
// file named after -passwd. It gets host::port, the double colon marking a port number rather than
// a display. The file is removed after the viewer has read it, so the test polls for its removal.
TEST_F(RemoteDesktopLaunchTest, TheVncPasswordReachesTheViewerInAFileThatIsThenRemoved) {
  clients.install("vncviewer");
  clients.installPrinting("vncpasswd", "OBFUSCATED");

  const VncLaunchResult result =
      ops::launchVnc(40900, "vm-vnc", vncSettings(VncClientType::tigerVnc, kSecret));

  EXPECT_EQ(result, (VncLaunchResult{VncClientType::tigerVnc, false}));
  ASSERT_TRUE(clients.waitForRun("vncviewer"));
  const auto argv = clients.argv("vncviewer");
  EXPECT_EQ(argv.front(), "127.0.0.1::40900");
  EXPECT_FALSE(anyArgumentHolds(argv, kSecret));
  EXPECT_EQ(clients.fileGiven("vncviewer"), "OBFUSCATED");
  const auto passwd = std::find(argv.begin(), argv.end(), "-passwd");
  ASSERT_NE(passwd, argv.end());
  const fs::path secretFile = *(passwd + 1);
  EXPECT_TRUE(fixtures::waitUntil([&] { return !fs::exists(secretFile); }));
}

TEST_F(RemoteDesktopLaunchTest, VncFallsBackInItsOwnOrder) {
  clients.install("vinagre");

  const VncLaunchResult result =
      ops::launchVnc(40900, "vm-vnc", vncSettings(VncClientType::remmina));

  EXPECT_EQ(result, (VncLaunchResult{VncClientType::vinagre, true}));
  ASSERT_TRUE(clients.waitForRun("vinagre"));
  EXPECT_EQ(clients.argv("vinagre"), (std::vector<std::string>{"vnc://127.0.0.1:40900"}));
}

// A newline in the username would start a new line and key in the key file, so the launch throws
// and leaves no connection file behind.
TEST_F(RemoteDesktopLaunchTest, ValuesThatWouldBreakAConnectionFileAreRefused) {
  clients.install("remmina");
  RdpSettings settings = rdpSettings(RdpClientType::remmina);
  settings.username = "jane\nprotocol=SSH";

  EXPECT_THROW(ops::launchRdp(40123, "vm-win", settings), core::NativeErrorException);
  EXPECT_TRUE(!fs::exists(connectionDir()) || fs::is_empty(connectionDir()));
}

// The connection file is read as Remmina reads it, with GLib's key file reader: each value comes
// back as it was given (a domain's backslash, a name's leading blank too), and no value adds a
// key.
TEST_F(RemoteDesktopLaunchTest, RemminaReadsEveryValueOfItsConnectionFileAsGiven) {
  // The username holds a leading blank, a backslash, ';', '#', '=' and a bracketed group; the
  // domain holds backslash sequences that the key file format would unescape if they were written
  // unescaped.
  clients.install("remmina");
  RdpSettings settings = rdpSettings(RdpClientType::remmina);
  settings.username = " jane\\ops;#x=y [remmina]";
  settings.domain = "CORP\\n\\s";
  ops::launchRdp(40123, "vm-win", settings);
  ASSERT_TRUE(clients.waitForRun("remmina"));

  const std::string file = clients.fileGiven("remmina");
  // Loading with G_KEY_FILE_NONE keeps no comments, so only the keys and values Remmina would see
  // are compared.
  GKeyFile* keys = g_key_file_new();
  GError* error = nullptr;
  ASSERT_TRUE(g_key_file_load_from_data(keys, file.data(), file.size(), G_KEY_FILE_NONE, &error))
      << file;
  std::map<std::string, std::string> read;
  gsize count = 0;
  // Every key of the remmina group is read, so an extra key that a value injected would show up in
  // the map.
  gchar** names = g_key_file_get_keys(keys, "remmina", &count, nullptr);
  for (gsize i = 0; i < count; ++i) {
    gchar* value = g_key_file_get_string(keys, "remmina", names[i], &error);
    // A value GLib cannot parse is recorded with its error message instead, so the map comparison
    // shows which key failed.
    read[names[i]] = value ? value : std::string("<unreadable: ") + error->message + ">";
    g_clear_error(&error);
    g_free(value);
  }
  g_strfreev(names);
  g_key_file_free(keys);
  // Exactly these nine keys, each value equal to what was given, with the username and domain
  // coming back byte for byte.
  EXPECT_EQ(read, (std::map<std::string, std::string>{{"name", "vm-win"},
                                                      {"protocol", "RDP"},
                                                      {"server", "127.0.0.1:40123"},
                                                      {"username", *settings.username},
                                                      {"domain", *settings.domain},
                                                      {"resolution_mode", "2"},
                                                      {"resolution_width", "1280"},
                                                      {"resolution_height", "800"},
                                                      {"viewmode", "1"}}))
      << file;
}

// A newline, a right-to-left override character and a leading dash in the instance name each make
// both launches throw, and no connection file is left.
TEST_F(RemoteDesktopLaunchTest, AnInstanceNameThatBreaksTheRuleWritesNoConnectionFile) {
  clients.install("remmina");
  for (const std::string name : {"vm\nprotocol=SSH", "vm\u202Ewin", "-vm"}) {
    EXPECT_THROW(ops::launchRdp(40123, name, rdpSettings(RdpClientType::remmina)),
                 core::NativeErrorException)
        << name;
    EXPECT_THROW(ops::launchVnc(40900, name, vncSettings(VncClientType::remmina)),
                 core::NativeErrorException)
        << name;
  }
  EXPECT_TRUE(!fs::exists(connectionDir()) || fs::is_empty(connectionDir()));
}

}  // namespace
}  // namespace torvane::native::launches
