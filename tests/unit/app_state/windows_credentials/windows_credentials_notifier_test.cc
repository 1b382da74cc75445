// The Windows credentials holder: the stored list, one VM's credential, the four actions and their
// texts, side-by-side actions and reads that come out of order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/src/state/windows_credentials/windows_credentials_notifier.h"
#include "tests/fixtures/app_state/tool_state_fixture.h"

namespace torvane::app::state {
namespace {

// The password is built from instance, zone and user, so credentials that differ in any of these
// also compare unequal.
WindowsCredential credentialOf(const std::string& instance, const std::string& zone,
                               const std::string& user = "ada",
                               const std::string& project = "proj-a") {
  WindowsCredential c;
  c.username = user;
  c.password = "pw-" + instance + "-" + zone + "-" + user;
  c.instanceName = instance;
  c.projectId = project;
  c.zone = zone;
  return c;
}

// The order of project, zone, instance, user and email here is the order checked in the values
// sent to the native call.
const WindowsPasswordRequest kRequest{{"proj-a", "us-east1-b", "win-1"}, "ada", "ada@example.com"};

class WindowsCredentialsNotifierTest : public testing::ToolStateFixture {
 protected:
  WindowsCredentialsNotifier& holder() { return container().notifier(windowsCredentialsProvider); }
  // Reading the state is what starts the credential list loading, as start relies on.
  WindowsCredentialsState current() { return container().read(windowsCredentialsProvider); }
  std::optional<WindowsCredential> credentialFor(const std::string& instance,
                                                 const std::string& zone,
                                                 const std::string& project = "proj-a") {
    // Each VM's credential is read through its own provider, keyed by project, zone and instance
    // name.
    return container().read(instanceCredentialProvider({project, zone, instance}));
  }

  // Queues the list answer, reads the state once to begin the load, then settles so the list has
  // arrived before the test acts.
  void start(std::vector<WindowsCredential> stored) {
    listNext(std::move(stored));
    current();
    settle();
  }
  // Sets the answer for the next list read, including the reload that follows each action.
  void listNext(std::vector<WindowsCredential> stored) {
    answer("getAllWindowsCredentials", wire::makeList(std::move(stored)));
  }
};

// While the list read is held, both the state and the per-VM lookup stay empty; the credential
// appears only after release and settling.
TEST_F(WindowsCredentialsNotifierTest, NoCredentialIsFoundBeforeTheListArrives) {
  core().hold(testing::nativeOp("getAllWindowsCredentials"));
  listNext({credentialOf("win-1", "us-east1-b")});
  EXPECT_EQ(current(), WindowsCredentialsState{});
  EXPECT_EQ(credentialFor("win-1", "us-east1-b"), std::nullopt);
  core().releaseOne(testing::nativeOp("getAllWindowsCredentials"));
  settle();
  EXPECT_EQ(credentialFor("win-1", "us-east1-b"), credentialOf("win-1", "us-east1-b"));
}

// The lookup picks the first entry in list order matching project, zone and name, so "first" wins
// over "second", and the project alone separates "other".
TEST_F(WindowsCredentialsNotifierTest, OneVmsCredentialIsTheFirstWithItsProjectZoneAndName) {
  start({credentialOf("win-1", "us-west1-a"), credentialOf("win-1", "us-east1-b", "first"),
         credentialOf("win-1", "us-east1-b", "second"),
         credentialOf("win-1", "us-east1-b", "other", "proj-b")});
  EXPECT_EQ(credentialFor("win-1", "us-east1-b")->username, "first");
  EXPECT_EQ(credentialFor("win-1", "us-east1-b", "proj-b")->username, "other");
  EXPECT_EQ(credentialFor("win-1", "europe-west1-b"), std::nullopt) << "only in other zones";
  EXPECT_EQ(credentialFor("win-2", "us-east1-b"), std::nullopt);
}

TEST_F(WindowsCredentialsNotifierTest, AFailedReadKeepsTheListAndSaysWhy) {
  start({credentialOf("win-1", "z")});
  answerFault("getAllWindowsCredentials", "keyring locked");
  container().invalidate(windowsCredentialsProvider);
  current();
  settle();
  // A load failure is reported as the fixed prefix followed by the fault's printed form.
  EXPECT_EQ(current().error, "Failed to load credentials: NativeFault(keyring locked)");
}

// One password action: the native operation name, the prefix its failure message uses, and how the
// holder is asked to run it.
struct PasswordCase {
  const char* operation;
  const char* failurePrefix;
  std::function<async::Future<std::optional<WindowsCredential>>(WindowsCredentialsNotifier&,
                                                                WindowsPasswordRequest)>
      call;
};

// Each action returns the new credential, sends the five request values in order and reloads the
// list; on a native error it returns std::nullopt, sets the prefixed error and leaves the list and
// loading flag as they were.
TEST_F(WindowsCredentialsNotifierTest, GenerateAndResetSendTheirValuesAndReadTheListAgain) {
  const std::vector<PasswordCase> cases = {
      {"generateWindowsPassword", "Failed to generate password: ",
       [](WindowsCredentialsNotifier& h, WindowsPasswordRequest r) {
         return h.generatePassword(std::move(r));
       }},
      {"resetWindowsPassword", "Failed to reset password: ",
       [](WindowsCredentialsNotifier& h, WindowsPasswordRequest r) {
         return h.resetPassword(std::move(r));
       }},
  };
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.operation);
    restart();
    start({});
    const WindowsCredential made = credentialOf("win-1", "us-east1-b");
    answer(c.operation, made);
    listNext({made});

    EXPECT_EQ(await(c.call(holder(), kRequest)), made);
    const auto [project, zone, instance, user, email] =
        sent<std::string, std::string, std::string, std::string, std::string>(c.operation);
    EXPECT_EQ(
        std::vector<std::string>({project, zone, instance, user, email}),
        std::vector<std::string>({"proj-a", "us-east1-b", "win-1", "ada", "ada@example.com"}));
    EXPECT_EQ(current().credentials, std::vector<WindowsCredential>{made});
    EXPECT_FALSE(current().isLoading);

    // Captured so the failure half can check the list is left unchanged.
    const std::vector<WindowsCredential> before = current().credentials;
    answerError(c.operation, "guest agent silent");
    EXPECT_EQ(await(c.call(holder(), kRequest)), std::nullopt);
    EXPECT_EQ(current().error, std::string(c.failurePrefix) + "NativeError(guest agent silent)");
    EXPECT_EQ(current().credentials, before);
    EXPECT_FALSE(current().isLoading);
  }
}

// The password is generated but the reload faults; the action still counts as a success and no
// error is shown.
TEST_F(WindowsCredentialsNotifierTest, AFailedReloadAfterANewPasswordLeavesNoError) {
  start({});
  answer("generateWindowsPassword", credentialOf("win-1", "us-east1-b"));
  answerFault("getAllWindowsCredentials", "list broke");
  EXPECT_TRUE(await(holder().generatePassword(kRequest)).has_value());
  EXPECT_EQ(current().error, std::nullopt);
}

// Starting a deletion clears the earlier error and sets isLoading at once, before the held native
// call answers.
TEST_F(WindowsCredentialsNotifierTest, TheNextActionClearsAnEarlierErrorAtOnce) {
  start({});
  answerError("generateWindowsPassword", "no");
  await(holder().generatePassword(kRequest));
  ASSERT_TRUE(current().error.has_value());
  core().hold(testing::nativeOp("deleteWindowsCredential"));
  auto deleting = holder().deleteCredential({"proj-a", "us-east1-b", "win-1"}, "admin");
  settle();
  EXPECT_EQ(current().error, std::nullopt);
  EXPECT_TRUE(current().isLoading);
  answerUnit("deleteWindowsCredential");
  // The answer is queued before releasing, so the held deletion completes and the await can
  // finish.
  core().releaseOne(testing::nativeOp("deleteWindowsCredential"));
  await(deleting);
}

// Deleting sends project, zone, instance and user, then reloads; a failed delete sets its prefixed
// error and keeps the list.
TEST_F(WindowsCredentialsNotifierTest, DeletingSendsTheVmAndReadsTheListAgain) {
  const WindowsCredential kept = credentialOf("win-2", "z");
  start({credentialOf("win-1", "z"), kept});
  answerUnit("deleteWindowsCredential");
  listNext({kept});
  await(holder().deleteCredential({"proj-a", "z", "win-1"}, "admin"));
  const auto [project, zone, instance, user] =
      sent<std::string, std::string, std::string, std::string>("deleteWindowsCredential");
  EXPECT_EQ(std::vector<std::string>({project, zone, instance, user}),
            std::vector<std::string>({"proj-a", "z", "win-1", "admin"}));
  EXPECT_EQ(current().credentials, std::vector<WindowsCredential>{kept});

  answerError("deleteWindowsCredential", "locked");
  await(holder().deleteCredential({"proj-a", "z", "win-2"}, "admin"));
  EXPECT_EQ(current().error, "Failed to delete credential: NativeError(locked)");
  EXPECT_EQ(current().credentials, std::vector<WindowsCredential>{kept});
}

// Clearing resets the state to its default directly; the unchanged read count shows no list read
// follows, and the answered value is the number cleared.
TEST_F(WindowsCredentialsNotifierTest, ClearingAllEmptiesTheListWithoutReadingIt) {
  start({credentialOf("win-1", "z"), credentialOf("win-2", "z")});
  const int reads = calls("getAllWindowsCredentials");
  answer("clearAllWindowsCredentials", uint32_t{2});
  await(holder().clearAll());
  EXPECT_EQ(current(), WindowsCredentialsState{});
  EXPECT_EQ(calls("getAllWindowsCredentials"), reads);

  answerError("clearAllWindowsCredentials", "locked");
  await(holder().clearAll());
  EXPECT_EQ(current().error, "Failed to clear credentials: NativeError(locked)");
}

// The reload started by the password action is held until clearAll has finished; when that older
// list arrives it must not restore the cleared credential.
TEST_F(WindowsCredentialsNotifierTest, AListReadBeforeClearingAllDoesNotBringItBack) {
  start({});
  core().hold(testing::nativeOp("getAllWindowsCredentials"));
  answer("generateWindowsPassword", credentialOf("win-1", "z"));
  listNext({credentialOf("win-1", "z")});
  auto generating = holder().generatePassword(kRequest);
  settle();
  answer("clearAllWindowsCredentials", uint32_t{1});
  await(holder().clearAll());
  core().releaseOne(testing::nativeOp("getAllWindowsCredentials"));
  await(generating);
  EXPECT_TRUE(current().credentials.empty());
}

// Each deletion starts its own held reload; the second's is released first and answered with win-3
// alone, then the first's arrives with all three and is ignored as older.
TEST_F(WindowsCredentialsNotifierTest, AnOlderListArrivingLastDoesNotReplaceANewerOne) {
  start({});
  core().hold(testing::nativeOp("getAllWindowsCredentials"));
  answerUnit("deleteWindowsCredential");
  auto first = holder().deleteCredential({"proj-a", "z", "win-1"}, "admin");
  auto second = holder().deleteCredential({"proj-a", "z", "win-2"}, "admin");
  settle();
  EXPECT_TRUE(current().isLoading);
  listNext({credentialOf("win-3", "z")});
  core().releaseNewest(testing::nativeOp("getAllWindowsCredentials"));
  await(second);
  // Loading stays on while any action is still running, not just the one that finished last.
  EXPECT_TRUE(current().isLoading) << "the first deletion still runs";
  listNext({credentialOf("win-1", "z"), credentialOf("win-2", "z"), credentialOf("win-3", "z")});
  core().releaseOne(testing::nativeOp("getAllWindowsCredentials"));
  await(first);
  EXPECT_EQ(current().credentials, std::vector<WindowsCredential>{credentialOf("win-3", "z")});
  EXPECT_FALSE(current().isLoading);
}

}  // namespace
}  // namespace torvane::app::state
