/*
 * Checks how the standard-directories plug-in resolves the application support, documents and
 * downloads directories from XDG environment variables and the user-dirs.dirs file, and how its
 * messenger channel answers the same lookups. Each test runs inside an IsolatedEnvironment that
 * provides its own home, config home and variables, so environment edits and written files stay
 * within that test. The channel test serves the plug-in on a fresh messenger and reads each reply
 * as a maybe-string.
 */
#include "app/src/plugins/standard_directories/standard_directories.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/src/plugins/channel_client.h"
#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/standard_directories/standard_directories_channel.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::app::plugins {
namespace {

class StandardDirectoriesTest : public ::testing::Test {
 protected:
  // Writes the file that the documents and downloads lookups read, under the config home, creating
  // that directory first in case it does not exist yet.
  void writeUserDirs(const std::string& text) {
    std::filesystem::create_directories(env_.configHome());
    std::ofstream(env_.configHome() / "user-dirs.dirs") << text;
  }

  fixtures::IsolatedEnvironment env_;
};

TEST_F(StandardDirectoriesTest, ApplicationSupportFollowsXdgDataHome) {
  env_.setVariable("XDG_DATA_HOME", env_.path("data").string());
  EXPECT_EQ(applicationSupportDirectory(), env_.path("data") / "com.torvane");
  // XDG_DATA_HOME is honoured only when absolute; a relative value gives the same ~/.local/share
  // fallback as an unset one.
  env_.setVariable("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(applicationSupportDirectory(), env_.home() / ".local/share/com.torvane")
      << "a relative XDG path is ignored";
  env_.unsetVariable("XDG_DATA_HOME");
  EXPECT_EQ(applicationSupportDirectory(), env_.home() / ".local/share/com.torvane");
}

TEST_F(StandardDirectoriesTest, UserDirectoriesComeFromTheUsersSetupOrAreNone) {
  EXPECT_EQ(documentsDirectory(), std::nullopt);
  EXPECT_EQ(downloadsDirectory(), std::nullopt);
  writeUserDirs(
      "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DOWNLOAD_DIR=\"/srv/downloads\"\n");
  EXPECT_EQ(documentsDirectory(), env_.home() / "Docs");
  EXPECT_EQ(downloadsDirectory(), std::filesystem::path("/srv/downloads"));
  // Rewriting replaces the whole file, so the downloads entry is gone here as well.
  writeUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
  EXPECT_EQ(documentsDirectory(), std::nullopt) << "the home directory itself means not set up";
}

TEST_F(StandardDirectoriesTest, TheChannelAnswersPathsOrNothing) {
  env_.setVariable("XDG_DATA_HOME", env_.path("data").string());
  TorvaneMessenger* messenger = torvane_messenger_new();
  serveStandardDirectories(messenger);
  ChannelClient channel(messenger, kStandardDirectoriesChannel);
  // Every reply is a maybe-string: an empty maybe becomes nullopt, otherwise the path text is
  // returned.
  auto ask = [&](const char* method) -> std::optional<std::string> {
    VariantRef answer = testing::awaitFuture(channel.invoke(method)).value();
    g_autoptr(GVariant) path = g_variant_get_maybe(answer.get());
    if (path == nullptr) return std::nullopt;
    return g_variant_get_string(path, nullptr);
  };
  EXPECT_EQ(ask("applicationSupport"), (env_.path("data") / "com.torvane").string());
  EXPECT_EQ(ask("documents"), std::nullopt);
  EXPECT_EQ(ask("temporary"), std::string(g_get_tmp_dir()));
  // An unknown method name fails with ChannelError instead of answering nothing.
  EXPECT_THROW(testing::awaitFuture(channel.invoke("music")).value(), ChannelError);
  // The messenger was created by this test, so the test releases it.
  g_object_unref(messenger);
}

}  // namespace
}  // namespace torvane::app::plugins
