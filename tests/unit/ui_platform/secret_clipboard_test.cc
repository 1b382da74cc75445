// A copied password as another program on the display sees it: as text, marked as a secret, not on
// the primary selection, and gone 30 s later unless something else was copied meanwhile.
#include "platform/ui/secret_clipboard.h"

#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/fake_clock.h"
#include "tests/fixtures/support/child_process.h"
#include "tests/fixtures/support/temp_dir.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::ui {
namespace {

using namespace std::chrono_literals;

// Given to every copy; the tests advance the fake clock in steps on either side of it.
constexpr auto kWipe = 30s;

// What a second X client reads from a selection, while this process goes on serving it.
std::string readSelection(const std::string& selection, const std::string& target = "UTF8_STRING") {
  // xclip -o prints the selection in the given target, acting as a separate X client.
  fixtures::ChildProcess xclip({"xclip", "-selection", selection, "-t", target, "-o"});
  std::optional<fixtures::ExitStatus> status;
  // Pumps while waiting because this process answers xclip's selection request from its own main
  // loop; blocking here would leave the request unanswered.
  EXPECT_TRUE(testing::pumpUntil([&] {
    status = xclip.waitForExit(10ms);
    return status.has_value();
  }));
  return xclip.stdoutText();
}

std::string clipboardText() {
  return readSelection("clipboard");
}

class SecretClipboardTest : public ::testing::Test {
 protected:
  // Wipes and clears, then pumps so the clearing takes effect before the next test.
  ~SecretClipboardTest() override {
    wipeOwnedSecret();
    Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->clear();
    testing::pumpPending();
  }

  // The wipe timer fires only when this clock is advanced, so the tests step through the delay
  // without sleeping.
  async::FakeClock clock_;
};

TEST_F(SecretClipboardTest, AnotherProgramReadsTheTextAndTheSecretMarkButNoPrimary) {
  ASSERT_TRUE(copySecretToClipboard(clock_, "Pa55-w0rd!", kWipe));
  EXPECT_EQ(clipboardText(), "Pa55-w0rd!");
  // The plain STRING target is served as well as UTF8_STRING.
  EXPECT_EQ(readSelection("clipboard", "STRING"), "Pa55-w0rd!");
  EXPECT_NE(readSelection("clipboard", "TARGETS").find("x-kde-passwordManagerHint"),
            std::string::npos);
  // The hint target's own content is the word "secret".
  EXPECT_EQ(readSelection("clipboard", "x-kde-passwordManagerHint"), "secret");
  EXPECT_EQ(readSelection("primary").find("Pa55-w0rd!"), std::string::npos);
  EXPECT_TRUE(ownsSecret());
}

TEST_F(SecretClipboardTest, TheClipboardIsEmptiedAfterTheDelay) {
  ASSERT_TRUE(copySecretToClipboard(clock_, "Pa55-w0rd!", kWipe));
  // One second short of the delay the secret is still there; the next second empties the
  // clipboard.
  clock_.advance(kWipe - 1s);
  EXPECT_EQ(clipboardText(), "Pa55-w0rd!");
  clock_.advance(1s);
  EXPECT_EQ(clipboardText(), "");
  EXPECT_FALSE(ownsSecret());
}

TEST_F(SecretClipboardTest, ALaterCopyOfOursIsLeftAlone) {
  ASSERT_TRUE(copySecretToClipboard(clock_, "Pa55-w0rd!", kWipe));
  clock_.advance(10s);
  // Our own later copy replaces the secret, so ownership ends and the pending wipe must leave the
  // new text alone.
  Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->set_text("ada");
  EXPECT_FALSE(ownsSecret());
  clock_.advance(kWipe);
  EXPECT_EQ(clipboardText(), "ada");
}

TEST_F(SecretClipboardTest, ACopyByAnotherProgramIsLeftAlone) {
  fixtures::TempDir dir("torvane-clipboard");
  const auto input = dir / "copied.txt";
  std::ofstream(input) << "from another program";
  ASSERT_TRUE(copySecretToClipboard(clock_, "Pa55-w0rd!", kWipe));
  // Stays in the foreground and serves the clipboard until it is taken back.
  fixtures::ChildProcess other({"xclip", "-quiet", "-selection", "clipboard", "-i"}, input);
  // The loss of ownership is noticed through the main loop, hence the pump.
  ASSERT_TRUE(testing::pumpUntil([] { return !ownsSecret(); }));
  clock_.advance(kWipe);
  EXPECT_EQ(clipboardText(), "from another program");
}

TEST_F(SecretClipboardTest, ASecondSecretGetsItsOwnDelay) {
  ASSERT_TRUE(copySecretToClipboard(clock_, "first", kWipe));
  // The second copy at 20 s has its own wipe due at 50 s; the first one's wipe falls due at 30 s
  // and must leave it. The clipboard empties only once 50 s is reached.
  clock_.advance(20s);
  ASSERT_TRUE(copySecretToClipboard(clock_, "second", kWipe));
  clock_.advance(10s);
  EXPECT_EQ(clipboardText(), "second") << "the first secret's wipe does not touch the second";
  clock_.advance(20s);
  EXPECT_EQ(clipboardText(), "");
}

TEST_F(SecretClipboardTest, AtTheEndOnlyOurOwnSecretIsWiped) {
  ASSERT_TRUE(copySecretToClipboard(clock_, "Pa55-w0rd!", kWipe));
  // Wipes at once, without waiting for the delay.
  wipeOwnedSecret();
  EXPECT_EQ(clipboardText(), "");
  Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->set_text("ada");
  // Once someone else's text is on the clipboard, wiping leaves it in place.
  wipeOwnedSecret();
  EXPECT_EQ(clipboardText(), "ada");
}

}  // namespace
}  // namespace torvane::ui
