// The link of the browser sign-in: found in what the CLI prints however it is cut into pieces,
// handed to whoever waits for it, before or after it was printed, and printed by the real CLI
// where no browser opens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "native/generated/handlers.h"
#include "native/src/accounts/sign_in_link.h"
#include "native/src/accounts/sign_in_links.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/support/file_text.h"

namespace torvane::native::accounts {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Tests how the sign-in link is read from the CLI's output and handed over. SignInLinkReader is
// fed output pieces as they arrive and yields a link only once a whole line holding an https
// address has been read, and only for the first such line; the parameter cases cut, end early or
// taint that output. SignInLinks::shared is keyed by sign-in id: PublishedSignIn(id) opens a
// sign-in, found passes its link to any await on that id, and destroying it ends the sign-in, so
// waiters get nullopt. The last test runs the real login command with a failing opener and expects
// the link to arrive while that command waits.
constexpr char kLink[] =
    "https://accounts.google.com/o/oauth2/auth?response_type=code&client_id=1.apps&"
    "redirect_uri=http%3A%2F%2Flocalhost%3A8085%2F&state=x";

// One printed-output case: pieces are fed in order, and link is the single link expected, or none.
struct PrintedCase {
  const char* name;
  std::vector<std::string> pieces;
  std::optional<std::string> link;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const PrintedCase& c, std::ostream* out) {
  *out << c.name;
}

class SignInLinkRead : public ::testing::TestWithParam<PrintedCase> {};

TEST_P(SignInLinkRead, FindsTheLinkLineOnceWhateverThePieces) {
  SignInLinkReader reader;
  std::vector<std::string> found;
  // Collecting every result checks that the link comes out once, and that no later piece yields it
  // again.
  for (const std::string& piece : GetParam().pieces) {
    if (std::optional<std::string> link = reader.read(piece)) found.push_back(*link);
  }
  std::vector<std::string> expected;
  if (GetParam().link) expected.push_back(*GetParam().link);
  EXPECT_EQ(found, expected);
}

// Text the CLI prints before the link; the link line itself is indented by four spaces.
const std::string kOpened = "Your browser has been opened to visit:\n\n    ";
// On its own, this line yields no link, because the address is quoted inside other text.
const std::string kOpenerFailed =
    "xdg-open: no method available for opening '" + std::string(kLink) + "'\n";

// The 40000-character case checks that an overlong line is refused rather than returned; an
// unended line yields nothing until its newline arrives.
INSTANTIATE_TEST_SUITE_P(
    CliOutput, SignInLinkRead,
    ::testing::Values(
        PrintedCase{"in one piece", {kOpened + kLink + "\n\n" + kOpenerFailed}, kLink},
        PrintedCase{"cut inside the link",
                    {kOpened + "https://accounts.goo", std::string(kLink).substr(20) + "\n"},
                    kLink},
        PrintedCase{"the line not ended yet", {kOpened + kLink}, std::nullopt},
        PrintedCase{"only the opener's quoted address", {kOpenerFailed}, std::nullopt},
        PrintedCase{"an address that is not https",
                    {"Go to:\n    http://example.com/auth?x=1\n"},
                    std::nullopt},
        PrintedCase{"a control character in the line",
                    {"    https://accounts.google.com/\x1b[2Jauth\n"},
                    std::nullopt},
        PrintedCase{"a second link later",
                    {kOpened + kLink + "\n", "    https://example.com/other\n"},
                    kLink},
        PrintedCase{"a line longer than any link",
                    {"https://" + std::string(40000, 'a') + "\n"},
                    std::nullopt}));

TEST(SignInLinks, AWatcherGetsTheLinkWhetherItCameBeforeOrAfterIt) {
  SignInLinks& links = SignInLinks::shared();
  {
    const PublishedSignIn published(501);
    published.found(kLink);
    // The link was found before await was called, so await returns it at once instead of waiting
    // the 60 seconds.
    EXPECT_EQ(links.await(501, 60s), kLink) << "printed before the watcher came";
  }
  auto waiting = std::async(std::launch::async, [&] { return links.await(502, 60s); });
  {
    const PublishedSignIn published(502);
    published.found(kLink);
    EXPECT_EQ(waiting.get(), kLink) << "the watcher came first";
  }
  auto endedFirst = std::async(std::launch::async, [&] { return links.await(503, 60s); });
  { const PublishedSignIn published(503); }
  EXPECT_EQ(endedFirst.get(), std::nullopt) << "a sign-in that printed none";
  // Once 502's PublishedSignIn is gone, await no longer hands back its old link.
  EXPECT_EQ(links.await(502, 60s), std::nullopt) << "a sign-in that has ended";
}

// Where no browser can be opened (the desktop's opener fails), the real CLI still prints the
// link and waits for the sign-in; the link reaches its watcher while the CLI waits.
TEST(SignInLinkRealCli, TheLinkTheCliPrintsReachesItsWatcherWhileTheCliWaits) {
  fixtures::IsolatedEnvironment env;
  fixtures::LocalCloud cloud(env);
  const std::filesystem::path noBrowser = env.path("no-browser");
  std::filesystem::create_directories(noBrowser);
  // An xdg-open that only exits with status 3 is placed first on PATH, so opening a browser fails.
  fixtures::writeFile(noBrowser / "xdg-open", "#!/bin/sh\nexit 3\n");
  ::chmod((noBrowser / "xdg-open").c_str(), 0755);
  env.setVariable("PATH", noBrowser.string() + ":" + std::getenv("PATH"));
  env.setVariable("DISPLAY", ":99");
  env.unsetVariable("BROWSER");

  constexpr uint32_t kSignIn = 601;
  // The login runs on its own thread because it blocks until the user signs in or it is cancelled.
  auto signingIn = std::async(std::launch::async, [] { return ops::gcloudLogin(kSignIn); });
  const std::optional<std::string> link = SignInLinks::shared().await(kSignIn, 120s);
  // Cancelling after the wait, whether or not a link came, lets the login return so that get()
  // below does not hang.
  ops::cancelGcloudLogin(kSignIn);
  EXPECT_FALSE(signingIn.get()) << "cancelled, not signed in";
  ASSERT_TRUE(link.has_value()) << "the CLI printed no link";
  EXPECT_THAT(*link, StartsWith("https://"));
  EXPECT_THAT(*link, HasSubstr("client_id="));
  EXPECT_THAT(*link, HasSubstr("redirect_uri=http%3A%2F%2Flocalhost"));
}

}  // namespace
}  // namespace torvane::native::accounts
