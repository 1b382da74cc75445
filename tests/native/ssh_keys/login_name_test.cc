/*
 * Checks how an account becomes a login name and which login names are accepted as plain names.
 */
#include "native/src/ssh_keys/login_name.h"

#include <gtest/gtest.h>

#include <vector>

#include "native/src/core/native_errors.h"

namespace torvane::native::ssh_keys {
namespace {

TEST(LoginNameTest, ComesFromTheLocalPartOfTheAccount) {
  // Only the part before the first @ is kept. It is lowercased, and dots, hyphens and plus signs
  // become underscores. A name with no @ is kept whole.
  EXPECT_EQ(loginNameForAccount("Jane.Doe@example.com"), "jane_doe");
  EXPECT_EQ(loginNameForAccount("ops-team+cloud@example.com"), "ops_team_cloud");
  EXPECT_EQ(loginNameForAccount("plain_user"), "plain_user");
  EXPECT_EQ(loginNameForAccount("a@b@c"), "a");
}

TEST(LoginNameTest, OnlyPlainNamesAreAccepted) {
  for (const std::string name : {"root", "jane_doe", "a.b-c", "_svc", "x1"}) {
    EXPECT_NO_THROW(requireLoginName(name)) << name;
  }
  // A leading hyphen or dot is refused, as are commas, blanks, newlines, @, colons, the empty name
  // and a 65-character name. Dots, hyphens and underscores are accepted elsewhere in a name.
  for (const std::string& name :
       std::vector<std::string>{"", "-oProxyCommand=x", ".hidden", "a,b", "a b", "a\nb",
                                "user@host", "a:b", std::string(65, 'a')}) {
    EXPECT_THROW(requireLoginName(name), core::NativeErrorException) << name;
  }
}

}  // namespace
}  // namespace torvane::native::ssh_keys
