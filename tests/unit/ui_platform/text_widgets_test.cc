// The shared labels: a long text limited to a few lines with the whole of it one step away.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <string>

#include "platform/ui/text_widgets.h"
#include "tests/fixtures/ui_support/slow_frames.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::ui {
namespace {

using testing::pumpUntil;

// The number of lines Pango laid out for the label, which for a cut label is the lines shown, not
// the lines of the whole text.
int shownLines(Gtk::Label& label) {
  return label.get_layout()->get_line_count();
}

class LimitedTextTest : public ::testing::Test {
 protected:
  // A 400×300 window holds the widget.
  void show(Gtk::Widget& widget) {
    window_.set_default_size(400, 300);
    window_.add(widget);
    window_.show_all();
    // Allocated width above 1 means layout has run. The pump afterwards lets checks queued behind
    // the allocation finish.
    testing::pumpUntil([&] { return widget.get_allocated_width() > 1; });
    testing::pumpPending();
  }

  Gtk::Window window_;
};

TEST_F(LimitedTextTest, ALongFailureIsCutToItsLinesWithTheWholeTextUnderDetails) {
  // The 2 matches the line bound asserted below.
  LimitedText text(2, true);
  // A failure as the CLI prints it: several paragraphs and an address longer than a line.
  std::string failure = "ERROR: (gcloud.auth.login) There was a problem with web authentication.\n";
  // Seven lines plus an unbroken address longer than a line: over the limit both by line breaks
  // and by wrapping.
  for (int i = 0; i < 6; ++i) failure += "Try again or visit the page below to sign in.\n";
  failure +=
      "https://accounts.example.com/o/oauth2/auth?response_type=code&client_id=0123456789"
      "abcdefghijklmnopqrstuvwxyz&redirect_uri=http%3A%2F%2Flocalhost%3A8085%2F";
  text.setText(failure);
  show(text);

  // The cut is found only after layout, so the test waits for Details to show up instead of
  // checking at once.
  ASSERT_TRUE(pumpUntil([&] { return text.details().is_visible(); }))
      << "the cut text offers its whole under Details";
  EXPECT_LE(shownLines(text.summary()), 2) << "the limit counts the lines of the whole text";
  EXPECT_EQ(text.text(), failure);
  // The tooltip carries the whole text, not the cut summary.
  EXPECT_EQ(text.summary().get_tooltip_text(), failure);
  EXPECT_FALSE(text.details().get_expanded());
  EXPECT_EQ(text.details().get_label(), "Details");
}

TEST_F(LimitedTextTest, ATextCutByANarrowerPlaceWhileEveryFrameIsLateOffersDetails) {
  // A text that fits its place until a neighbour takes most of the width.
  Gtk::Box row(Gtk::ORIENTATION_HORIZONTAL);
  Gtk::Box neighbour;
  LimitedText text(2, true);
  text.setText("Permission denied for this project");
  row.pack_start(neighbour, Gtk::PACK_SHRINK);
  row.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
  show(row);
  ASSERT_FALSE(text.details().is_visible());

  // Frames are held back from here on, so the check for a cut text has to run behind late frames.
  testing::SlowFrames slow(window_);
  // The neighbour takes all but 40 px of the window's width, leaving too little for the text to
  // fit in two lines.
  neighbour.set_size_request(window_.get_allocated_width() - 40, -1);
  // Four frames are drawn so the delayed check gets its chance to run.
  ASSERT_TRUE(testing::drawFrames(text, 4));
  EXPECT_TRUE(text.details().is_visible()) << "the check for a cut text waited behind the frames";
}

TEST_F(LimitedTextTest, AShortTextIsShownWholeWithoutDetails) {
  LimitedText text(2, true);
  text.setText("Permission denied");
  show(text);
  EXPECT_EQ(text.summary().get_text(), "Permission denied");
  EXPECT_FALSE(text.details().is_visible());
  // A text that fits gets no tooltip either.
  EXPECT_FALSE(text.summary().get_has_tooltip());
}

TEST_F(LimitedTextTest, ABannerTakesItsToneAndLimitsItsText) {
  // The 1 is the line limit, checked below as exactly one shown line.
  Banner banner(Tone::error, 1);
  // 400 characters with no spaces can only be cut by wrapping.
  banner.setText(std::string(400, 'x'));
  show(banner);
  EXPECT_TRUE(banner.get_style_context()->has_class("banner"));
  EXPECT_TRUE(banner.get_style_context()->has_class("tone-error"));
  ASSERT_TRUE(pumpUntil([&] { return banner.text().details().is_visible(); }));
  EXPECT_EQ(shownLines(banner.text().summary()), 1);
}

}  // namespace
}  // namespace torvane::ui
