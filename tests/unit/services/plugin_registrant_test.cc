/*
 * Tests plug-in registration. registerEach runs named registrations in order, and when one throws
 * it logs a line and carries on with the rest. registerAppPlugins, given a FakeHost's table,
 * serves the preference store and standard directories channels on the host's messenger. It also
 * makes that messenger the default.
 */
#include "app/plugin_registrant.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/src/plugins/channel_client.h"
#include "app/src/plugins/channel_names.h"
#include "app/src/services/preferences.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/unit/services/app_log_capture.h"

namespace torvane::app::services {
namespace {

// A throw is caught for each entry, so the entries after it still run. The single log line names
// the entry and the exception's message.
TEST(PluginRegistrantTest, AFailedRegistrationIsLoggedAndTheNextOneGoesOn) {
  AppLogCapture log;
  std::vector<std::string> registered;
  registerEach({
      {"first",
       [&] {
         registered.push_back("first");
       }},
      {"broken",
       [] {
         throw std::runtime_error("no display");
       }},
      {"third",
       [&] {
         registered.push_back("third");
       }},
  });
  EXPECT_EQ(registered, (std::vector<std::string>{"first", "third"}));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("broken"), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("no display"), std::string::npos) << log.lines()[0];
}

// Fills a TorvaneHost table whose static callbacks turn the view pointer back into this object.
// The messenger lives exactly as long as the FakeHost, so the table must not be used after it is
// gone.
struct FakeHost {
  static TorvaneMessenger* messenger(void* view) { return static_cast<FakeHost*>(view)->bus; }
  static GtkWindow* toplevel(void*) { return nullptr; }
  static const char* assets(void*) { return "/nonexistent/assets"; }

  TorvaneMessenger* bus = torvane_messenger_new();
  TorvaneHost table{};

  FakeHost() {
    // The table claims the current ABI version.
    table.abi_version = TORVANE_HOST_ABI_VERSION;
    table.view = this;
    table.messenger = messenger;
    table.toplevel = toplevel;
    table.assets_path = assets;
  }
  ~FakeHost() { g_object_unref(bus); }
};

TEST(PluginRegistrantTest, ServesThePreferenceStoreInTheApplicationSupportDirectory) {
  fixtures::IsolatedEnvironment env;
  // XDG_DATA_HOME points into the isolated directory, so the store's file lands at
  // data/com.torvane/preferences.json.
  env.setVariable("XDG_DATA_HOME", env.path("data").string());
  FakeHost host;
  AppLogCapture log;
  registerAppPlugins(host.table);
  // Registration must log nothing. Streaming front() names the first line if it fails.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_EQ(plugins::defaultMessenger(), host.bus);

  auto preferences = torvane::testing::awaitFuture(Preferences::load(plugins::ChannelClient(
                                                       host.bus, plugins::kPreferenceStoreChannel)))
                         .value();
  torvane::testing::awaitFuture(preferences->setString("theme_mode", "dark")).value();
  std::ifstream in(env.path("data") / "com.torvane" / "preferences.json");
  EXPECT_EQ(nlohmann::json::parse(in), nlohmann::json({{"theme_mode", "dark"}}));

  plugins::ChannelClient directories(host.bus, plugins::kStandardDirectoriesChannel);
  EXPECT_NO_THROW(torvane::testing::awaitFuture(directories.invoke("temporary")).value());
  // Clears the default messenger before host releases it, so no later test reaches a released
  // object.
  plugins::setDefaultMessenger(nullptr);
}

}  // namespace
}  // namespace torvane::app::services
