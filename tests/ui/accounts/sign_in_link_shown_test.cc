// The link the CLI printed for its browser sign-in, in Add Account's waiting state: outside text,
// shown on one line with its controls escaped, and offered as a link only when it is an https
// address of visible characters.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/linkbutton.h>

#include <ostream>
#include <string>

#include "platform/ui/visible_text.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/accounts/account_dialog_fixture.h"

namespace torvane::app::features::accounts {
namespace {

// printed is the link as the CLI printed it. offeredAsLink says whether it must become a clickable
// link button.
struct LinkCase {
  const char* name;
  std::string printed;
  bool offeredAsLink;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name;
}

class SignInLinkShown : public AccountDialogTest, public ::testing::WithParamInterface<LinkCase> {
 protected:
  // Add Account waits for a sign-in whose CLI printed `link`.
  void waitWithLink(const std::string& link) {
    signIn({{"a@x.com", "ACTIVE"}});
    openDialog();
    // gcloudLogin is held so Add Account stays in its waiting state. Its queued false reply is
    // what the later release returns.
    core().hold(testing::op("gcloudLogin"));
    core().replyValue(testing::op("gcloudLogin"), false);
    // The stream item is a zero byte followed by the encoded link text.
    torvane::testing::Bytes item{0};
    const torvane::testing::Bytes text = torvane::testing::encodeValue(link);
    item.insert(item.end(), text.begin(), text.end());
    // The link arrives as a single stream item. The stream then ends and the call itself returns.
    core().streamRaw(testing::op("signInLink"), item);
    core().streamEnd(testing::op("signInLink"));
    core().replyUnit(testing::op("signInLink"));
    press("add-account-button");
    settle();
  }
};

TEST_P(SignInLinkShown, ShowsTheLinkSafelyOnOneLineWithACopyButton) {
  const LinkCase& c = GetParam();
  waitWithLink(c.printed);
  ASSERT_TRUE(pumpUntil([&] { return byName("add-account-progress-link") != nullptr; }));
  Gtk::Widget& link = *byName("add-account-progress-link");
  // Only a link button counts as offered. Any other widget shows the text without opening it.
  EXPECT_EQ(dynamic_cast<Gtk::LinkButton*>(&link) != nullptr, c.offeredAsLink);
  // The drawn text is the escaped visible form, while a link button's address stays exactly as
  // printed.
  EXPECT_EQ(ui::textOf(link), ui::visibleText(c.printed));
  EXPECT_EQ(ui::textOf(link).find('\n'), std::string::npos) << "one line";
  if (auto* button = dynamic_cast<Gtk::LinkButton*>(&link)) {
    EXPECT_EQ(button->get_uri(), c.printed);
  }
  EXPECT_NE(byName("add-account-progress-copy-link"), nullptr);

  // Releasing the login ends the sign-in, and with it the progress area and its link.
  ASSERT_TRUE(core().releaseOne(testing::op("gcloudLogin")));
  EXPECT_TRUE(pumpUntil([&] { return byName("add-account-progress") == nullptr; }))
      << "the link goes with the sign-in";
}

// Only the https address made of visible characters is offered as a link. Plain http, a reordering
// character, and a line break with an escape each fall back to text.
INSTANTIATE_TEST_SUITE_P(
    Printed, SignInLinkShown,
    ::testing::Values(LinkCase{"AnHttpsAddress",
                               "https://accounts.google.com/o/oauth2/auth?client_id=1&state=x",
                               true},
                      LinkCase{"PlainHttp", "http://accounts.example.com/auth?x=1", false},
                      LinkCase{"AReorderingCharacter", "https://example.com/\u202Egnp.exe", false},
                      LinkCase{"ALineBreakAndAnEscape", "https://example.com/a\n\x1b[2Jb", false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST_F(AccountDialogTest, NoLinkIsShownBeforeTheCliPrintsOne) {
  signIn({{"a@x.com", "ACTIVE"}});
  openDialog();
  core().hold(testing::op("gcloudLogin"));
  // With signInLink held, nothing has been printed, so the progress area shows with neither a link
  // nor a copy button.
  core().hold(testing::op("signInLink"));
  press("add-account-button");
  settle();
  ASSERT_NE(byName("add-account-progress"), nullptr);
  EXPECT_EQ(byName("add-account-progress-link"), nullptr);
  EXPECT_EQ(byName("add-account-progress-copy-link"), nullptr);
}

}  // namespace
}  // namespace torvane::app::features::accounts
