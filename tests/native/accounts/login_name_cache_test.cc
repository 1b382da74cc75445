// The login names kept per account: how long an answer holds.
#include "native/src/accounts/user_login_name.h"

#include <gtest/gtest.h>

#include <map>

namespace torvane::native::accounts {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

class LoginNameCacheTest : public ::testing::Test {
 protected:
  LoginNameCache cache{[this](const std::string& account) { return lookUp(account); },
                       [this] { return now; }, 60s};

  ProfileLoginName lookUp(const std::string& account) {
    ++lookUps;
    return answers.at(account);
  }

  std::map<std::string, ProfileLoginName> answers;
  int lookUps = 0;
  TimePoint now{};
};

TEST_F(LoginNameCacheTest, AFailedLookUpGivesTheLocalPartAndIsTriedAgainAfterAMinute) {
  answers["jane.doe@example.com"] = {std::nullopt, true};
  EXPECT_EQ(cache.nameFor("jane.doe@example.com"), "jane_doe");
  now += 59s;
  EXPECT_EQ(cache.nameFor("jane.doe@example.com"), "jane_doe");
  EXPECT_EQ(lookUps, 1);

  answers["jane.doe@example.com"] = {"jane_doe_example_com", false};
  now += 1s;
  EXPECT_EQ(cache.nameFor("jane.doe@example.com"), "jane_doe_example_com");
  EXPECT_EQ(lookUps, 2);
}

TEST_F(LoginNameCacheTest, WhatTheProfileSaidHoldsForTheRun) {
  answers["named@example.com"] = {"posix_named", false};
  answers["unnamed@example.com"] = {std::nullopt, false};
  for (int day = 0; day < 3; ++day, now += 24h) {
    EXPECT_EQ(cache.nameFor("named@example.com"), "posix_named");
    EXPECT_EQ(cache.nameFor("unnamed@example.com"), "unnamed");
  }
  EXPECT_EQ(lookUps, 2);
}

TEST_F(LoginNameCacheTest, ALearnedNameReplacesAFailedLookUpsLocalPartForTheRun) {
  answers["ada@example.com"] = {std::nullopt, true};
  EXPECT_EQ(cache.nameFor("ada@example.com"), "ada");

  cache.learn("ada@example.com", "ada_example_com");
  for (int day = 0; day < 2; ++day, now += 24h) {
    EXPECT_EQ(cache.nameFor("ada@example.com"), "ada_example_com");
  }
  EXPECT_EQ(lookUps, 1) << "the profile is not asked again";
}

TEST_F(LoginNameCacheTest, ANameLearnedWhileALookUpFailsStands) {
  LoginNameCache* learning = nullptr;
  LoginNameCache names(
      [&](const std::string& account) {
        ++lookUps;
        learning->learn(account, "grace_example_com");
        return ProfileLoginName{std::nullopt, true};
      },
      [this] { return now; }, 60s);
  learning = &names;
  EXPECT_EQ(names.nameFor("grace@example.com"), "grace") << "the look-up's callers get its answer";
  now += 2min;
  EXPECT_EQ(names.nameFor("grace@example.com"), "grace_example_com");
  EXPECT_EQ(lookUps, 1);
}

TEST_F(LoginNameCacheTest, ALookUpThatThrowsCountsAsFailed) {
  LoginNameCache throwing([](const std::string&) -> ProfileLoginName { throw 42; },
                          [this] { return now; }, 60s);
  EXPECT_EQ(throwing.nameFor("odd@example.com"), "odd");
}

}  // namespace
}  // namespace torvane::native::accounts
