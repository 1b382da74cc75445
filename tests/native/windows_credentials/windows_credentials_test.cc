// Windows passwords set through the CLI and kept in a real (private) Secret Service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <map>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"
#include "native/src/windows_credentials/credential_json.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::windows_credentials {
namespace {

using fixtures::IsolatedEnvironment;
using Args = std::vector<std::string>;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::ThrowsMessage;

// Every log file and every recorded CLI argument are later searched for this text, so it must
// appear nowhere else in the test.
constexpr const char* kPassword = "Xq7#pL2$vN9!sec";

// Builds one scenario rule: the fake CLI answers a reset-windows-password call whose arguments
// contain --user=<user> with JSON holding that user and password. For example,
// resetAnswer("admin", "x") matches only calls that carry "--user=admin".
nlohmann::json resetAnswer(const std::string& user, const std::string& password) {
  return {{"match", {"compute", "reset-windows-password"}},
          {"contains", {"--user=" + user}},
          {"stdout", {{"ip_address", "34.1.2.3"}, {"password", password}, {"username", user}}}};
}

// An item as the older layout kept it: one per instance, without the account among its attributes.
void storeInOlderLayout(const WindowsCredential& credential) {
  // SecretSchema is a plain C struct whose attribute list is ended by a zeroed entry;
  // value-initialising with {} leaves every entry after the third zeroed, and the static lambda
  // builds it once.
  static const SecretSchema olderSchema = [] {
    SecretSchema s{};
    s.name = "com.torvane.WindowsCredential";
    s.attributes[0] = {"project", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"zone", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[2] = {"instance", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  GError* error = nullptr;
  // The variadic attributes come as name-value pairs ended by nullptr and name exactly the three
  // schema attributes; the account is only inside the stored JSON.
  secret_password_store_sync(&olderSchema, SECRET_COLLECTION_DEFAULT, "older item",
                             credentialToJson(credential).c_str(), nullptr, &error, "project",
                             credential.projectId.c_str(), "zone", credential.zone.c_str(),
                             "instance", credential.instanceName.c_str(), nullptr);
  // In a void helper a failed ASSERT returns only from the helper. The streamed error->message is
  // evaluated only on failure, that is, when error is not null.
  ASSERT_EQ(error, nullptr) << error->message;
}

class WindowsCredentials : public ::testing::Test {
 protected:
  // A leftover item fails the test outright instead of being cleared, so a test that leaves items
  // behind shows up in the next one.
  void SetUp() override {
    // A leftover of another test would make counts wrong; the keyring is this process's own.
    ASSERT_EQ(ops::getAllWindowsCredentials()->size(), 0u);
  }

  // Supplies the fake CLI's answers through writeScenario and, through recordedCalls, the argument
  // lists the CLI received.
  IsolatedEnvironment env;
};

// The password comes from the CLI's JSON answer, not from the caller. The single recorded call
// fixes the argument order: instance, --user, --zone, --project, then --format=json and --quiet.
TEST_F(WindowsCredentials, GenerateSetsThePasswordAndStoresIt) {
  env.writeScenario({{"rules", {resetAnswer("jane_doe", kPassword)}}});
  const auto credential = ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1",
                                                       "jane_doe", "jane.doe@example.com");
  EXPECT_EQ(credential.username, "jane_doe");
  EXPECT_EQ(credential.password, kPassword);
  EXPECT_EQ(credential.instanceName, "win-1");
  EXPECT_EQ(credential.projectId, "my-project");
  EXPECT_EQ(credential.zone, "europe-west1-b");
  EXPECT_EQ(credential.email(), "jane.doe@example.com");
  EXPECT_EQ(env.recordedCalls(),
            (std::vector<Args>{{"compute", "reset-windows-password", "win-1", "--user=jane_doe",
                                "--zone=europe-west1-b", "--project=my-project", "--format=json",
                                "--quiet"}}));

  // Reading back from the keyring must give an object equal to the one generate returned,
  // including the email passed as the last argument.
  const auto stored = ops::getAllWindowsCredentials();
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ(stored->front(), credential);
}

// win-1 and win-2 both get first-password, then win-1 is reset. Two items remain, not three,
// because the item with the same instance and account is replaced.
TEST_F(WindowsCredentials, ANewPasswordReplacesTheStoredOneOfItsInstanceAndAccount) {
  env.writeScenario({{"rules", {resetAnswer("admin", "first-password")}}});
  ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "admin", "");
  ops::generateWindowsPassword("my-project", "europe-west1-b", "win-2", "admin", "");
  env.writeScenario({{"rules", {resetAnswer("admin", "second-password")}}});
  const auto reset =
      ops::resetWindowsPassword("my-project", "europe-west1-b", "win-1", "admin", "");
  EXPECT_EQ(reset.password, "second-password");
  // The empty account argument leaves email() empty.
  EXPECT_FALSE(reset.email());

  const auto stored = ops::getAllWindowsCredentials();
  ASSERT_EQ(stored->size(), 2u);
  // The order is asserted as win-1 before win-2, even though win-1 was written last.
  EXPECT_EQ((*stored)[0].instanceName, "win-1");
  EXPECT_EQ((*stored)[0].password, "second-password");
  EXPECT_EQ((*stored)[1].instanceName, "win-2");
  EXPECT_EQ((*stored)[1].password, "first-password");
}

// Two accounts on one instance give two items. They are gathered into a map so the check does not
// depend on listing order.
TEST_F(WindowsCredentials, EachAccountOfAnInstanceKeepsItsOwnPassword) {
  env.writeScenario({{"rules", {resetAnswer("admin", "admin-password")}}});
  ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "admin", "");
  env.writeScenario({{"rules", {resetAnswer("jane", "jane-password")}}});
  ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "jane", "");

  const auto stored = ops::getAllWindowsCredentials();
  ASSERT_EQ(stored->size(), 2u);
  std::map<std::string, std::string> passwords;
  for (const auto& credential : *stored) passwords[credential.username] = credential.password;
  EXPECT_EQ(passwords, (std::map<std::string, std::string>{{"admin", "admin-password"},
                                                           {"jane", "jane-password"}}));
}

// Trace: the older admin item reads as one credential; jane's password adds a second item and
// leaves it alone; resetting "Admin" replaces the older item, so the count stays 2; deleting
// "ADMIN" then leaves only jane.
TEST_F(WindowsCredentials, TheOlderOneItemPerInstanceLayoutIsReadAndSupersededOnlyForItsAccount) {
  const WindowsCredential older{"admin",          "older-password",       "win-1",     "my-project",
                                "europe-west1-b", "2020-01-01T00:00:00Z", std::nullopt};
  storeInOlderLayout(older);
  ASSERT_EQ(ops::getAllWindowsCredentials()->size(), 1u);
  // The older item's JSON carries the account, so it reads back equal to what was stored,
  // including its timestamp and the missing email.
  EXPECT_EQ(ops::getAllWindowsCredentials()->front(), older);

  env.writeScenario({{"rules", {resetAnswer("jane", "jane-password")}}});
  ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "jane", "");
  auto stored = ops::getAllWindowsCredentials();
  ASSERT_EQ(stored->size(), 2u);
  EXPECT_EQ((*stored)[0].username, "jane") << "the newest password of the instance comes first";
  // jane's new item does not supersede the older item, because that item belongs to another
  // account.
  EXPECT_EQ((*stored)[1], older);

  // "Admin" differs in case from the stored "admin". The count still stays at 2, with the new
  // password first, so the older admin item was replaced rather than kept beside it.
  env.writeScenario({{"rules", {resetAnswer("Admin", "new-admin-password")}}});
  ops::resetWindowsPassword("my-project", "europe-west1-b", "win-1", "Admin", "");
  stored = ops::getAllWindowsCredentials();
  ASSERT_EQ(stored->size(), 2u);
  EXPECT_EQ((*stored)[0].password, "new-admin-password");
  EXPECT_EQ((*stored)[1].password, "jane-password");

  ops::deleteWindowsCredential("my-project", "europe-west1-b", "win-1", "ADMIN");
  stored = ops::getAllWindowsCredentials();
  ASSERT_EQ(stored->size(), 1u) << "an account name is the same in any case";
  EXPECT_EQ(stored->front().username, "jane");
}

// win-1 ends with three accounts: ops in the older layout, admin and jane in the newer one.
// Deleting jane must leave the older ops item, although it carries the same project, zone and
// instance attributes.
TEST_F(WindowsCredentials, DeletingOneAccountKeepsTheOtherAccountsOfItsInstance) {
  // The older layout holds one item per instance, so it is there before the newer items are.
  const WindowsCredential olderOfOps{"ops",        "ops-password",   "win-1",
                                     "my-project", "europe-west1-b", "2020-01-01T00:00:00Z",
                                     std::nullopt};
  storeInOlderLayout(olderOfOps);
  env.writeScenario({{"rules", {resetAnswer("admin", "admin-password")}}});
  ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "admin", "");
  env.writeScenario({{"rules", {resetAnswer("jane", "jane-password")}}});
  ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "jane", "");
  // Each call reads the keyring again and keys the result by username, so two items with the same
  // name would collapse into one; the size check of 3 therefore also shows that the three names
  // differ.
  const auto passwordsLeft = [] {
    std::map<std::string, std::string> passwords;
    const auto stored = ops::getAllWindowsCredentials();
    for (const auto& credential : *stored) passwords[credential.username] = credential.password;
    return passwords;
  };
  ASSERT_EQ(passwordsLeft().size(), 3u);

  ops::deleteWindowsCredential("my-project", "europe-west1-b", "win-1", "jane");
  EXPECT_EQ(passwordsLeft(), (std::map<std::string, std::string>{{"admin", "admin-password"},
                                                                 {"ops", "ops-password"}}));
  ops::deleteWindowsCredential("my-project", "europe-west1-b", "win-1", "ops");
  EXPECT_EQ(passwordsLeft(), (std::map<std::string, std::string>{{"admin", "admin-password"}}))
      << "an item of the older layout goes with its account";
}

// Three items exist, win-2 is deleted and two remain in order. clearAll returns the number of
// items it removed: 2, then 0 on an empty keyring rather than an error.
TEST_F(WindowsCredentials, DeleteRemovesOneAndClearAllCountsTheRest) {
  env.writeScenario({{"rules", {resetAnswer("admin", kPassword)}}});
  for (const char* instance : {"win-1", "win-2", "win-3"}) {
    ops::generateWindowsPassword("my-project", "europe-west1-b", instance, "admin", "");
  }
  ops::deleteWindowsCredential("my-project", "europe-west1-b", "win-2", "admin");
  const auto left = ops::getAllWindowsCredentials();
  ASSERT_EQ(left->size(), 2u);
  EXPECT_EQ((*left)[0].instanceName, "win-1");
  EXPECT_EQ((*left)[1].instanceName, "win-3");

  EXPECT_EQ(ops::clearAllWindowsCredentials(), 2u);
  EXPECT_TRUE(ops::getAllWindowsCredentials()->empty());
  EXPECT_EQ(ops::clearAllWindowsCredentials(), 0u);
}

// Each call is refused before the CLI runs: an empty user, a user text that looks like an option,
// the account text "bad", and an empty zone. recordedCalls stays empty.
TEST_F(WindowsCredentials, AnEmptyOrBadUserNameIsRefusedBeforeTheCli) {
  EXPECT_THAT([] { ops::resetWindowsPassword("my-project", "europe-west1-b", "win-1", "", ""); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("user name is required")));
  // "--user=x" is refused with the user-name message, so it never enters the CLI's argument list.
  EXPECT_THAT(
      [] { ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "--user=x", ""); },
      ThrowsMessage<core::NativeErrorException>(HasSubstr("Invalid Windows user name")));
  EXPECT_THAT(
      [] { ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "admin", "bad"); },
      ThrowsMessage<core::NativeErrorException>(HasSubstr("Invalid account")));
  EXPECT_THAT([] { ops::generateWindowsPassword("my-project", "", "win-1", "admin", ""); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("zone")));
  EXPECT_TRUE(env.recordedCalls().empty());
}

// The fake CLI exits with 1 and writes to stderr. The thrown message keeps the CLI's own words,
// and the keyring stays empty.
TEST_F(WindowsCredentials, ACliFailureStoresNothing) {
  env.writeScenario({{"rules",
                      {{{"match", {"compute", "reset-windows-password"}},
                        {"exit", 1},
                        {"stderr",
                         "ERROR: (gcloud.compute.reset-windows-password) The instance "
                         "may not be ready for use.\n"}}}}});
  EXPECT_THAT(
      [] { ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "admin", ""); },
      ThrowsMessage<core::NativeErrorException>(HasSubstr("may not be ready")));
  EXPECT_TRUE(ops::getAllWindowsCredentials()->empty());
}

// stdout is not JSON. The error must say that no password came back without quoting that output,
// which could hold part of a secret.
TEST_F(WindowsCredentials, OutputWithoutAPasswordIsAnErrorThatQuotesNothing) {
  env.writeScenario({{"rules",
                      {{{"match", {"compute", "reset-windows-password"}},
                        {"stdout", "not json: partial secret-fragment"}}}}});
  std::string text;
  // A try/catch is used instead of EXPECT_THAT so the message can be checked twice; if nothing is
  // thrown, text stays empty and the first check fails.
  try {
    ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "admin", "");
  } catch (const core::NativeErrorException& e) {
    text = e.what();
  }
  EXPECT_THAT(text, HasSubstr("returned no password"));
  EXPECT_THAT(text, Not(HasSubstr("secret-fragment")));
  EXPECT_TRUE(ops::getAllWindowsCredentials()->empty());
}

// Logging starts before the operations so their lines reach logFiles. Finding "win-1" in the logs
// shows they were written, which gives meaning to the password's absence.
TEST_F(WindowsCredentials, ThePasswordIsInNoLogAndNoArgument) {
  logging::initLogging();
  env.writeScenario({{"rules", {resetAnswer("admin", kPassword)}}});
  ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "admin", "");
  ops::getAllWindowsCredentials();
  std::string logs;
  for (const auto& file : logging::logFiles()) logs += fixtures::readFile(file);
  EXPECT_THAT(logs, HasSubstr("win-1"));
  EXPECT_THAT(logs, Not(HasSubstr(kPassword)));
  // The password must appear in no argument of any recorded CLI call, only in the CLI's answer.
  for (const auto& call : env.recordedCalls()) {
    for (const auto& arg : call) EXPECT_THAT(arg, Not(HasSubstr(kPassword)));
  }
}

}  // namespace
}  // namespace torvane::native::windows_credentials
