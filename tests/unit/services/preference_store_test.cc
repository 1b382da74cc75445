#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/unit/services/app_log_capture.h"
#include "tests/unit/services/preference_store_fixture.h"

namespace torvane::app::testing {
namespace {

using torvane::testing::awaitFuture;

nlohmann::json readJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

void writeText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::vector<std::string> filesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

using PreferenceStoreTest = PreferenceStoreFixture;

TEST_F(PreferenceStoreTest, MissingFileGivesNoPreferences) {
  auto preferences = loadPreferences();
  EXPECT_FALSE(preferences->containsKey("theme_mode"));
  EXPECT_EQ(preferences->getString("theme_mode"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(PreferenceStoreTest, EachKindIsWrittenPrivatelyAndReadBackAfterARestart) {
  auto preferences = loadPreferences();
  awaitFuture(preferences->setString("theme_mode", "dark")).value();
  awaitFuture(preferences->setStringList("favorite_vms", {"p:z:a", "p:z:b"})).value();
  awaitFuture(preferences->setInt("auto_refresh_interval", -9000000000LL)).value();
  awaitFuture(preferences->setBool("notifications_enabled", false)).value();

  struct stat info {};
  ASSERT_EQ(stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(filesIn(file_.parent_path()), std::vector<std::string>{"preferences.json"})
      << "no temporary file is left behind";
  EXPECT_EQ(readJson(file_), nlohmann::json::parse(R"({"theme_mode": "dark",
      "favorite_vms": ["p:z:a", "p:z:b"], "auto_refresh_interval": -9000000000,
      "notifications_enabled": false})"));

  restart();
  auto reloaded = loadPreferences();
  EXPECT_EQ(reloaded->getString("theme_mode"), "dark");
  EXPECT_EQ(reloaded->getStringList("favorite_vms"), (std::vector<std::string>{"p:z:a", "p:z:b"}));
  EXPECT_EQ(reloaded->getInt("auto_refresh_interval"), -9000000000LL);
  EXPECT_EQ(reloaded->getBool("notifications_enabled"), false);
}

TEST_F(PreferenceStoreTest, ChangesAreSeenAtOnceBeforeTheyAreSaved) {
  auto preferences = loadPreferences();
  auto saving = preferences->setString("rdp_client", "krdc");
  EXPECT_EQ(preferences->getString("rdp_client"), "krdc");
  awaitFuture(saving).value();
  auto removing = preferences->remove("rdp_client");
  EXPECT_FALSE(preferences->containsKey("rdp_client"));
  awaitFuture(removing).value();
  EXPECT_EQ(readJson(file_), nlohmann::json::object());
}

TEST_F(PreferenceStoreTest, AValueOfAnotherKindFailsTheRead) {
  writeText(file_, R"({"theme_mode": 3, "favorite_vms": "not a list"})");
  auto preferences = loadPreferences();
  EXPECT_THROW(preferences->getString("theme_mode"), async::GenericFailure);
  EXPECT_THROW(preferences->getStringList("favorite_vms"), async::GenericFailure);
  EXPECT_EQ(preferences->getInt("theme_mode"), 3);
}

TEST_F(PreferenceStoreTest, ChangesMadeWithoutWaitingAreSavedInTheOrderMade) {
  auto preferences = loadPreferences();
  std::vector<async::Future<void>> saves;
  for (int i = 0; i < 50; ++i) {
    saves.push_back(preferences->setInt("counter", i));
    saves.push_back(preferences->setStringList("list", {std::to_string(i)}));
  }
  saves.push_back(preferences->remove("list"));
  awaitFuture(async::whenAll(saves)).value();
  EXPECT_EQ(readJson(file_), nlohmann::json::parse(R"({"counter": 49})"));
  restart();
  EXPECT_EQ(loadPreferences()->getInt("counter"), 49);
}

class BrokenPreferenceFileTest : public PreferenceStoreFixture,
                                 public ::testing::WithParamInterface<const char*> {};

TEST_P(BrokenPreferenceFileTest, IsKeptAsideAndTheDefaultsAreUsed) {
  writeText(file_, GetParam());
  AppLogCapture log;
  auto preferences = loadPreferences();
  EXPECT_FALSE(preferences->containsKey("theme_mode"));

  const auto aside = file_.parent_path() / "preferences.json.broken-20260101T000000Z";
  ASSERT_TRUE(std::filesystem::exists(aside));
  std::ifstream in(aside);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), GetParam()) << "the broken content is kept as it was";
  EXPECT_EQ(log.lines().size(), 1u);

  awaitFuture(preferences->setString("theme_mode", "light")).value();
  EXPECT_EQ(readJson(file_), nlohmann::json::parse(R"({"theme_mode": "light"})"));
  EXPECT_TRUE(std::filesystem::exists(aside));
}

INSTANTIATE_TEST_SUITE_P(Contents, BrokenPreferenceFileTest,
                         ::testing::Values("{\"theme_mode\": \"da", "[1, 2]", "",
                                           "{\"nested\": {\"a\": 1}}", "{\"ratio\": 0.5}",
                                           "{\"mixed\": [\"a\", 1]}"));

TEST_F(PreferenceStoreTest, TwoBrokenFilesInOneSecondAreBothKept) {
  writeText(file_, "first broken");
  loadPreferences();
  writeText(file_, "second broken");
  restart();
  loadPreferences();
  EXPECT_EQ(filesIn(file_.parent_path()),
            (std::vector<std::string>{"preferences.json.broken-20260101T000000Z",
                                      "preferences.json.broken-20260101T000000Z-2"}));
}

TEST_F(PreferenceStoreTest, AFailedWriteIsReportedAndLogged) {
  auto preferences = loadPreferences();
  awaitFuture(preferences->setString("theme_mode", "dark")).value();
  // A file where the directory should be: no temporary file can be made there, even as root.
  std::filesystem::remove_all(file_.parent_path());
  writeText(dir_ / "placeholder", "");
  std::filesystem::rename(dir_ / "placeholder", file_.parent_path());

  AppLogCapture log;
  auto failed = awaitFuture(preferences->setString("theme_mode", "light"));
  try {
    failed.value();
    FAIL() << "the failed write was reported as saved";
  } catch (const sys::ChannelError& error) {
    EXPECT_EQ(error.code(), kWriteFailedError);
  }
  ASSERT_FALSE(log.lines().empty());
  EXPECT_TRUE(log.lines().back().starts_with("Preference \"theme_mode\" not saved: ChannelError("))
      << log.lines().back();
}

}  // namespace
}  // namespace torvane::app::testing
