// The server's own name of a shown remote name, and the shown form of a local one.
#include "app/src/features/sftp/transfers/remote_name_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace torvane::app::features::sftp {
namespace {

struct NameCase {
  const char* shown;
  std::optional<std::string> local;
};

TEST(RemoteNameForms, ALocalFileTakesTheServersOwnNameOrNone) {
  const NameCase cases[] = {
      {"plain.txt", "plain.txt"},
      {"back\\\\slash.txt", "back\\slash.txt"},
      {"new\\x0Aline.txt", "new\nline.txt"},
      {"bell\\x07\\x1B[2J", "bell\a\x1b[2J"},
      {"ñandú ✓", "ñandú ✓"},
      {"\\x5Cx41", "\\x41"},
      // Not valid UTF-8, which a local path must be on its way to the native core.
      {"caf\\xE9.txt", std::nullopt},
      {"..", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"a\\x2Fb", std::nullopt},
      {"nul\\x00", std::nullopt},
      {"\\x2E\\x2E", std::nullopt},
  };
  for (const NameCase& c : cases) EXPECT_EQ(localNameFor(c.shown), c.local) << c.shown;
  EXPECT_EQ(localNameFor(std::string(255, 'a')), std::string(255, 'a'));
  EXPECT_EQ(localNameFor(std::string(256, 'a')), std::nullopt);
  EXPECT_THROW(requireLocalName("caf\\xE9.txt"), std::exception);
}

TEST(RemoteNameForms, ALocalNameGoesToTheServerInTheShownForm) {
  for (const std::string local : {"plain.txt", "back\\slash.txt", "new\nline.txt", "shown\\x41.txt",
                                  "ñandú ✓", "nel\u0085"}) {
    EXPECT_EQ(localNameFor(remoteNameFor(local)), local) << local;
  }
  EXPECT_EQ(remoteNameFor("dir/new\nline\\x41"), "dir/new\\x0Aline\\\\x41");
  EXPECT_EQ(remoteNameFor("bad\xFF"), "bad\\xFF");
}

}  // namespace
}  // namespace torvane::app::features::sftp
