/*
 * Tests the confirm dialog in a root fixture, finding its parts by widget name and text and
 * pumping the main loop until a state shows. It shows the title, text and two labelled buttons.
 * The answer is true only from the confirm button and false from Cancel, Escape, a scrim click or
 * cancel() on a DialogControl, and each closes the dialog. The confirm button is always filled,
 * with accent-primary when no accent is given. A ConfirmLook adds an icon and a detail and renames
 * the card and buttons.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/confirm_dialog.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::ui {
namespace {

using testing::pumpUntil;

class ConfirmTest : public ::testing::Test {
 public:
  // The same title, text, labels and error accent every time; a control, when given, lets a case
  // close the dialog from code.
  async::Future<bool> ask(std::shared_ptr<DialogControl<bool>> control = nullptr) {
    return confirm(f.root, "Clear History",
                   "Are you sure you want to clear all connection history?", "Cancel", "Clear",
                   Accent::error, std::move(control));
  }

  // A reference dynamic_cast throws std::bad_cast if the named widget is not a Gtk::Button.
  Gtk::Button& button(const std::string& name) {
    return dynamic_cast<Gtk::Button&>(*findByName(f.root, name));
  }

  testing::RootFixture f;
};

TEST_F(ConfirmTest, ShowsTheTitleTextAndBothButtons) {
  ask();
  Gtk::Widget* dialog = findByName(f.root, "confirm-dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(findByText(*dialog, "Clear History"), nullptr);
  EXPECT_NE(findByText(*dialog, "Are you sure you want to clear all connection history?"), nullptr);
  EXPECT_EQ(button("dialog-cancel").get_label(), "Cancel");
  EXPECT_EQ(button("dialog-confirm").get_label(), "Clear");
  EXPECT_TRUE(button("dialog-confirm").get_style_context()->has_class("accent-error"));
  EXPECT_TRUE(button("dialog-confirm").get_style_context()->has_class("filled"));
}

TEST_F(ConfirmTest, OnlyTheConfirmButtonAnswersTrue) {
  struct Case {
    const char* how;
    bool expected;
    std::function<void(ConfirmTest&, DialogControl<bool>&)> act;
  };
  const Case cases[] = {
      {"confirm button", true,
       [](ConfirmTest& t, auto&) {
         t.button("dialog-confirm").clicked();
       }},
      {"cancel button", false,
       [](ConfirmTest& t, auto&) {
         t.button("dialog-cancel").clicked();
       }},
      {"escape", false,
       [](ConfirmTest& t, auto&) {
         testing::pressKey(t.f.root, GDK_KEY_Escape);
       }},
      {"scrim click", false,
       [](ConfirmTest& t, auto&) {
         testing::clickOn(*findByName(t.f.root, "dialog-scrim"));
       }},
      {"closed from code", false,
       [](ConfirmTest&, DialogControl<bool>& c) {
         c.cancel();
       }},
  };
  // Each case opens a new dialog with its own control and must leave none open, so the next case
  // starts from an empty root.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto control = std::make_shared<DialogControl<bool>>();
    auto answer = ask(control);
    c.act(*this, *control);
    // ASSERT stops the case when no answer comes, before value() is read.
    ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
    EXPECT_EQ(answer.value(), c.expected);
    EXPECT_EQ(f.root.openDialogCount(), 0u);
  }
}

// Accent::none still gives a filled button with the accent-primary class.
TEST_F(ConfirmTest, AConfirmButtonWithoutColourIsStillFilled) {
  confirm(f.root, "Confirm Fix Action", "Start the VM instance \"vm-1\"?", "Cancel", "Execute",
          Accent::none);
  EXPECT_TRUE(button("dialog-confirm").get_style_context()->has_class("filled"));
  EXPECT_TRUE(button("dialog-confirm").get_style_context()->has_class("accent-primary"));
}

// The look a dialog of its own gave it: its icon before the title, a detail under the text and
// its widgets' names; Cancel still has the focus and Escape still cancels.
TEST_F(ConfirmTest, ShowsTheGivenIconAndDetailUnderItsOwnNames) {
  ConfirmLook look;
  look.iconName = "dialog-warning-symbolic";
  look.iconAccent = Accent::warning;
  look.detail = Gtk::manage(new Gtk::Label("nightly-backup"));
  look.cardName = "delete-dialog";
  look.cancelName = "delete-cancel";
  look.confirmName = "delete-ok";
  auto answer = confirm(f.root, "Delete snapshot", "Permanently delete this snapshot?", "Cancel",
                        "Delete", Accent::error, nullptr, std::move(look));

  Gtk::Widget* dialog = findByName(f.root, "delete-dialog");
  ASSERT_NE(dialog, nullptr);
  Gtk::Widget* icon = findFirst(*dialog, [](Gtk::Widget& widget) {
    auto* image = dynamic_cast<Gtk::Image*>(&widget);
    return image != nullptr && image->get_icon_name() == "dialog-warning-symbolic";
  });
  ASSERT_NE(icon, nullptr);
  // Waits until the icon is actually shown, not just built.
  ASSERT_TRUE(pumpUntil([&] { return icon->get_mapped(); }));
  EXPECT_TRUE(icon->get_style_context()->has_class("accent-warning"));
  Gtk::Widget* text = findByText(*dialog, "Permanently delete this snapshot?");
  Gtk::Widget* detail = findByText(*dialog, "nightly-backup");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(detail, nullptr);
  // translate_coordinates needs laid-out widgets; a text height above 1 shows the text has been
  // laid out.
  ASSERT_TRUE(pumpUntil([&] { return detail->get_mapped() && text->get_allocated_height() > 1; }));
  int detailX = 0, detailY = 0;
  // detailY is the detail's top edge in the text's coordinates, so a value of at least the text's
  // height puts it below the text.
  ASSERT_TRUE(detail->translate_coordinates(*text, 0, 0, detailX, detailY));
  EXPECT_GE(detailY, text->get_allocated_height()) << "the detail is under the text";
  EXPECT_EQ(button("delete-cancel").get_label(), "Cancel");
  EXPECT_EQ(button("delete-ok").get_label(), "Delete");
  // Focus arrives after the dialog is shown, so the loop is pumped until Cancel has it.
  EXPECT_TRUE(pumpUntil([&] { return button("delete-cancel").is_focus(); }));

  testing::pressKey(f.root, GDK_KEY_Escape);
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_FALSE(answer.value());
  EXPECT_EQ(f.root.openDialogCount(), 0u);
}

TEST_F(ConfirmTest, ShowsNoIconUnlessGiven) {
  ask();
  Gtk::Widget* dialog = findByName(f.root, "confirm-dialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return button("dialog-cancel").get_mapped(); }));
  // Only images that are shown and have an icon name count as an icon.
  Gtk::Widget* icon = findFirst(*dialog, [](Gtk::Widget& widget) {
    auto* image = dynamic_cast<Gtk::Image*>(&widget);
    return image != nullptr && widget.get_mapped() && !image->get_icon_name().empty();
  });
  EXPECT_EQ(icon, nullptr);
}

}  // namespace
}  // namespace torvane::ui
