#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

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
  async::Future<bool> ask(std::shared_ptr<DialogControl<bool>> control = nullptr) {
    return confirm(f.root, "Clear History",
                   "Are you sure you want to clear all connection history?", "Cancel", "Clear",
                   Accent::error, std::move(control));
  }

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto control = std::make_shared<DialogControl<bool>>();
    auto answer = ask(control);
    c.act(*this, *control);
    ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
    EXPECT_EQ(answer.value(), c.expected);
    EXPECT_EQ(f.root.openDialogCount(), 0u);
  }
}

TEST_F(ConfirmTest, AConfirmButtonWithoutColourIsStillFilled) {
  confirm(f.root, "Confirm Fix Action", "Start the VM instance \"vm-1\"?", "Cancel", "Execute",
          Accent::none);
  EXPECT_TRUE(button("dialog-confirm").get_style_context()->has_class("filled"));
  EXPECT_TRUE(button("dialog-confirm").get_style_context()->has_class("accent-primary"));
}

}  // namespace
}  // namespace torvane::ui
