// The keyring item's secret text and the Windows user names accepted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/src/core/native_errors.h"
#include "native/src/windows_credentials/credential_json.h"
#include "native/src/windows_credentials/windows_user_name.h"

namespace torvane::native::windows_credentials {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Equality of the whole struct is checked, so any field that the JSON writer drops or renames
// makes the round trip fail here.
TEST(CredentialJson, RoundTripsEveryField) {
  // The password holds a quote, a backslash and braces, which the JSON text has to escape for the
  // parse to return them unchanged.
  const WindowsCredential full{"admin",         "p@ss\"word\\{}", "win-1",
                               "my-project",    "europe-west1-b", "2026-07-15T10:20:30Z",
                               "me@example.com"};
  EXPECT_EQ(credentialFromJson(credentialToJson(full)), full);
  // An empty sixth field and a missing email must come back as an empty string and as
  // std::nullopt, not as some filled-in default.
  const WindowsCredential noEmail{"admin",          "x", "win-1",     "my-project",
                                  "europe-west1-b", "",  std::nullopt};
  EXPECT_EQ(credentialFromJson(credentialToJson(noEmail)), noEmail);
}

// Each of these texts must give an empty result and no exception: an empty string, plain text, an
// object with only a username, and an array.
TEST(CredentialJson, TextsThatAreNoCredentialAreIgnored) {
  EXPECT_FALSE(credentialFromJson(""));
  EXPECT_FALSE(credentialFromJson("plain password"));
  EXPECT_FALSE(credentialFromJson(R"({"username": "a"})"));
  EXPECT_FALSE(credentialFromJson("[1,2]"));
}

// Twenty characters are accepted and twenty-one refused, so the length limit lies between them.
TEST(WindowsUserName, AcceptsPlainNamesAndRefusesTheRest) {
  for (const std::string& ok : std::vector<std::string>{"Administrator", "jane_doe", "ops.admin",
                                                        "a", "user-01", std::string(20, 'u')}) {
    SCOPED_TRACE(ok);
    EXPECT_NO_THROW(requireWindowsUserName(ok));
  }
  EXPECT_THAT([] { requireWindowsUserName(""); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("user name is required")));
  // Names that start with a hyphen or a dot, or that hold a space, backslash, at sign, semicolon
  // or newline, are each refused with the same message.
  for (const std::string& bad :
       std::vector<std::string>{"-admin", ".admin", "two words", "dom\\user", "a@b", "x;y",
                                "name\n", std::string(21, 'u')}) {
    SCOPED_TRACE(bad);
    EXPECT_THAT([&] { requireWindowsUserName(bad); },
                ThrowsMessage<core::NativeErrorException>(HasSubstr("Invalid Windows user name")));
  }
}

}  // namespace
}  // namespace torvane::native::windows_credentials
