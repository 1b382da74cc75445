// A session bus on which no Secret Service runs nor can be started: the operations say so, and
// nothing complains on the way.
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::windows_credentials {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

std::vector<std::string> complaints;

// Every GLib message of any domain goes through the writer; warnings and worse are kept.
GLogWriterOutput keepComplaints(GLogLevelFlags level, const GLogField* fields, gsize count,
                                gpointer) {
  if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
    for (gsize i = 0; i < count; ++i) {
      if (std::string(fields[i].key) == "MESSAGE") {
        complaints.emplace_back(static_cast<const char*>(fields[i].value));
      }
    }
  }
  return G_LOG_WRITER_HANDLED;
}

TEST(NoSecretService, EveryOperationSaysThatNoSecretServiceRunsWithoutGlibComplaints) {
  ASSERT_NE(g_getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run through ctest: it gives a bus";
  g_log_set_writer_func(keepComplaints, nullptr, nullptr);
  fixtures::IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {{{"match", {"compute", "reset-windows-password"}},
                        {"stdout", {{"username", "admin"}, {"password", "never-used"}}}}}}});
  const auto noService =
      ThrowsMessage<core::NativeErrorException>(HasSubstr("no Secret Service is running"));

  EXPECT_THAT(
      [] { ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "admin", ""); },
      noService);
  EXPECT_THAT([] { ops::getAllWindowsCredentials(); }, noService);
  EXPECT_THAT(
      [] { ops::deleteWindowsCredential("my-project", "europe-west1-b", "win-1", "admin"); },
      noService);
  EXPECT_THAT([] { ops::clearAllWindowsCredentials(); }, noService);

  EXPECT_TRUE(env.recordedCalls().empty());
  EXPECT_EQ(complaints, std::vector<std::string>{});
}

}  // namespace
}  // namespace torvane::native::windows_credentials
