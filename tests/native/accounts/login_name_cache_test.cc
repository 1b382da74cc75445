// The login names kept per account: how long an answer holds.
#include "native/src/accounts/user_login_name.h"

#include <gtest/gtest.h>

#include <map>

namespace torvane::native::accounts {
namespace {

// Tests LoginNameCache, which answers a login name per account from a profile look-up and keeps
// that answer, judged against a CLI setup text. The fixture passes it lookUp, which counts calls
// and returns the scripted answer from answers, and a getter of setup, which tests extend to mimic
// another CLI setup. An answer the profile gave, with a name or without one, holds for the run. A
// failed look-up falls back to the address's local part and holds until the setup text changes. A
// learned name replaces a failed answer for good.
class LoginNameCacheTest : public ::testing::Test {
 protected:
  LoginNameCache cache{[this](const std::string& account) { return lookUp(account); },
                       [this] {
                         return setup;
                       }};

  ProfileLoginName lookUp(const std::string& account) {
    ++lookUps;
    return answers.at(account);
  }

  std::map<std::string, ProfileLoginName> answers;
  int lookUps = 0;
  std::string setup = "CLOUDSDK_CONFIG=/home/jane/.config/gcloud\n";
};

// A connection an hour after the first one does not wait for the profile once more.
TEST_F(LoginNameCacheTest, AFailedLookUpHoldsUntilTheCliSetUpChanges) {
  // {nullopt, true} is a failed look-up: no name plus the failure flag, so the local part, with
  // its dot turned into an underscore, is returned.
  answers["jane.doe@example.com"] = {std::nullopt, true};
  for (int connection = 0; connection < 3; ++connection) {
    EXPECT_EQ(cache.nameFor("jane.doe@example.com"), "jane_doe");
  }
  // Three calls under an unchanged setup made only one look-up.
  EXPECT_EQ(lookUps, 1);

  answers["jane.doe@example.com"] = {"jane_doe_example_com", false};
  // Changing the setup text makes the failed answer stale, so the next call looks up again and
  // gets the profile's name.
  setup += "CLOUDSDK_ACTIVE_CONFIG_NAME=work\n";
  EXPECT_EQ(cache.nameFor("jane.doe@example.com"), "jane_doe_example_com");
  EXPECT_EQ(lookUps, 2);
}

TEST_F(LoginNameCacheTest, WhatTheProfileSaidHoldsForTheRun) {
  answers["named@example.com"] = {"posix_named", false};
  answers["unnamed@example.com"] = {std::nullopt, false};
  // The setup changes after every round, yet each account is looked up only once: an answer from
  // the profile, even one with no name, ignores setup changes.
  for (int change = 0; change < 3; ++change, setup += "changed\n") {
    EXPECT_EQ(cache.nameFor("named@example.com"), "posix_named");
    EXPECT_EQ(cache.nameFor("unnamed@example.com"), "unnamed");
  }
  EXPECT_EQ(lookUps, 2);
}

TEST_F(LoginNameCacheTest, ALearnedNameReplacesAFailedLookUpsLocalPartForTheRun) {
  answers["ada@example.com"] = {std::nullopt, true};
  EXPECT_EQ(cache.nameFor("ada@example.com"), "ada");

  cache.learn("ada@example.com", "ada_example_com");
  for (int change = 0; change < 2; ++change, setup += "changed\n") {
    EXPECT_EQ(cache.nameFor("ada@example.com"), "ada_example_com");
  }
  EXPECT_EQ(lookUps, 1) << "the profile is not asked again";
}

TEST_F(LoginNameCacheTest, ANameLearnedWhileALookUpFailsStands) {
  LoginNameCache* learning = nullptr;
  LoginNameCache names(
      [&](const std::string& account) {
        ++lookUps;
        // learn runs while the look-up is still in progress; the learned name is not overwritten
        // by the failed result, although this call still returns the local part.
        learning->learn(account, "grace_example_com");
        return ProfileLoginName{std::nullopt, true};
      },
      [this] { return setup; });
  learning = &names;
  EXPECT_EQ(names.nameFor("grace@example.com"), "grace") << "the look-up's callers get its answer";
  setup += "changed\n";
  EXPECT_EQ(names.nameFor("grace@example.com"), "grace_example_com");
  EXPECT_EQ(lookUps, 1);
}

TEST_F(LoginNameCacheTest, ALookUpThatThrowsCountsAsFailed) {
  LoginNameCache throwing([](const std::string&) -> ProfileLoginName { throw 42; },
                          [this] { return setup; });
  // An exception thrown by the look-up is caught and treated as a failed look-up, so the local
  // part comes back.
  EXPECT_EQ(throwing.nameFor("odd@example.com"), "odd");
}

}  // namespace
}  // namespace torvane::native::accounts
