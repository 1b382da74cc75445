/*
 * Drives showDialog through its public surface. Each test opens a three-button choice dialog on
 * the fixture's root, then acts on it by click, key or DialogControl. It then pumps the main loop
 * until the returned future is ready, since answers arrive in a later turn. An answer is a
 * std::optional of the button's value, and std::nullopt for the cancels shown here: Escape, the
 * scrim, the control, the owner or the root going away. The tests also pin where the keyboard
 * focus goes: into the newest dialog, round inside it with Tab, and back to where it was once no
 * dialog is open.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/dialog_host.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::ui {
namespace {

using testing::clickOn;
using testing::pressKey;
using testing::pumpUntil;

// One value per button, so a test can tell which button produced an answer.
enum class Choice { keep, discard, save };

class DialogHostTest : public ::testing::Test {
 protected:
  // A dialog with an entry and three buttons, each answering its own choice.
  async::Future<std::optional<Choice>> showChoice(
      const std::string& name = "choice-dialog",
      std::shared_ptr<DialogControl<Choice>> control = nullptr, bool dismissible = true) {
    // The name is the card's widget name and prefixes the entry's, so two dialogs opened with
    // different names can be told apart by findByName.
    DialogSpec<Choice> spec;
    spec.frame.name = name;
    spec.frame.title = "Unsaved changes";
    spec.frame.dismissible = dismissible;
    // The entry is the whole content and its only focusable widget, which the focus tests expect
    // to receive the focus on open.
    spec.frame.content = &named(*Gtk::manage(new Gtk::Entry()), name + "-entry");
    spec.buttons = {{"Keep", Choice::keep, Accent::none, "keep"},
                    {"Discard", Choice::discard, Accent::error, "discard"},
                    {"Save", Choice::save, Accent::primary, "save"}};
    // Null by default; tests that answer or cancel from code pass their own control.
    spec.control = std::move(control);
    return showDialog(f.root, std::move(spec));
  }

  Gtk::Widget& find(const std::string& name) {
    Gtk::Widget* widget = findByName(f.root, name);
    if (widget == nullptr) throw std::runtime_error("no widget named " + name);
    return *widget;
  }

  // dynamic_cast on a reference throws std::bad_cast when the name belongs to a widget that is not
  // a button.
  Gtk::Button& button(const std::string& name) { return dynamic_cast<Gtk::Button&>(find(name)); }

  testing::RootFixture f;
};

TEST_F(DialogHostTest, EachButtonAnswersItsOwnValueAndClosesTheDialog) {
  const std::pair<const char*, Choice> cases[] = {
      {"keep", Choice::keep}, {"discard", Choice::discard}, {"save", Choice::save}};
  for (const auto& [name, choice] : cases) {
    SCOPED_TRACE(name);
    auto answer = showChoice();
    // Checked each round, so a dialog left open by the previous round would show up here as a
    // count of 2.
    ASSERT_EQ(f.root.openDialogCount(), 1u);
    button(name).clicked();
    ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
    EXPECT_EQ(answer.value(), choice);
    EXPECT_EQ(f.root.openDialogCount(), 0u);
    // The card leaves the widget tree entirely instead of only being hidden.
    EXPECT_EQ(findByName(f.root, "choice-dialog"), nullptr);
  }
}

TEST_F(DialogHostTest, WhoAwaitsTheAnswerResumesInALaterTurnNotInsideTheClick) {
  auto answer = showChoice();
  bool resumed = false;
  answer.then([&resumed](const auto&) { resumed = true; });
  button("save").clicked();
  // clicked() returns before the continuation runs; the answer reaches awaiting code only from a
  // later main-loop turn.
  EXPECT_FALSE(resumed);
  ASSERT_TRUE(pumpUntil([&] { return resumed; }));
}

TEST_F(DialogHostTest, EscapeCancels) {
  auto answer = showChoice();
  pressKey(f.root, GDK_KEY_Escape);
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_EQ(answer.value(), std::nullopt);
  EXPECT_EQ(f.root.openDialogCount(), 0u);
}

TEST_F(DialogHostTest, AClickOnTheScrimCancelsButOneOnTheCardDoesNot) {
  auto answer = showChoice();
  // Offsets 2,2 fall inside the card's own area, so this click must not count as a click on the
  // scrim.
  clickOn(find("choice-dialog"), 2, 2);
  // Runs the events already queued, so a wrongly triggered cancel would have arrived before the
  // checks.
  testing::pumpPending();
  EXPECT_FALSE(answer.isReady());
  EXPECT_EQ(f.root.openDialogCount(), 1u);

  clickOn(find("dialog-scrim"), 1, 1);
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_EQ(answer.value(), std::nullopt);
}

TEST_F(DialogHostTest, ANonDismissibleDialogIgnoresEscapeAndTheScrim) {
  auto answer = showChoice("choice-dialog", nullptr, false);
  pressKey(f.root, GDK_KEY_Escape);
  clickOn(find("dialog-scrim"), 1, 1);
  testing::pumpPending();
  EXPECT_FALSE(answer.isReady());
  // Buttons still answer while Escape and the scrim are ignored.
  button("keep").clicked();
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_EQ(answer.value(), Choice::keep);
}

TEST_F(DialogHostTest, ClosingFromCodeAnswersCancel) {
  auto control = std::make_shared<DialogControl<Choice>>();
  auto answer = showChoice("choice-dialog", control);
  // The control reports open as soon as showDialog returns, with no pumping.
  EXPECT_TRUE(control->isOpen());
  control->cancel();
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_EQ(answer.value(), std::nullopt);
  EXPECT_FALSE(control->isOpen());
  EXPECT_EQ(f.root.openDialogCount(), 0u);
}

TEST_F(DialogHostTest, TheContentCanAnswerThroughTheControl) {
  auto control = std::make_shared<DialogControl<Choice>>();
  auto answer = showChoice("choice-dialog", control);
  auto& entry = dynamic_cast<Gtk::Entry&>(find("choice-dialog-entry"));
  entry.signal_activate().connect([control] { control->answer(Choice::save); });
  entry.activate();
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_EQ(answer.value(), Choice::save);
}

TEST_F(DialogHostTest, OnlyTheFirstAnswerCounts) {
  auto control = std::make_shared<DialogControl<Choice>>();
  auto answer = showChoice("choice-dialog", control);
  control->answer(Choice::discard);
  // After the first answer, both the cancel and the second answer are dropped.
  control->cancel();
  control->answer(Choice::save);
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_EQ(answer.value(), Choice::discard);
}

TEST_F(DialogHostTest, AControlServesOneDialog) {
  auto control = std::make_shared<DialogControl<Choice>>();
  showChoice("first", control);
  // A control already bound to a dialog makes showDialog throw async::StateError, and no second
  // dialog is added.
  EXPECT_THROW(showChoice("second", control), async::StateError);
  EXPECT_EQ(f.root.openDialogCount(), 1u);
}

TEST_F(DialogHostTest, RootGoingAwayCancelsEveryOpenDialog) {
  auto first = showChoice("first");
  auto second = showChoice("second");
  f.root.cancelAllDialogs();
  ASSERT_TRUE(pumpUntil([&] { return first.isReady() && second.isReady(); }));
  EXPECT_EQ(first.value(), std::nullopt);
  EXPECT_EQ(second.value(), std::nullopt);
}

// A root of its own on a FakeClock, held by unique_ptr so it can be destroyed mid-test; the
// fixture's root takes no part.
TEST_F(DialogHostTest, DestroyingTheRootCancelsItsDialogs) {
  async::FakeClock clock;
  auto root = std::make_unique<RootLayer>(clock);
  DialogSpec<int> spec;
  // Only label and value are given; the remaining fields take their defaults.
  spec.buttons = {{"OK", 1}};
  auto answer = showDialog(*root, std::move(spec));
  root.reset();
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_EQ(answer.value(), std::nullopt);
}

TEST_F(DialogHostTest, ADialogOverADialogAnswersFirstAndTheOneBelowStaysOpen) {
  auto lower = showChoice("lower");
  auto upper = showChoice("upper");
  ASSERT_EQ(f.root.openDialogCount(), 2u);

  // Escape reaches only the topmost dialog.
  pressKey(f.root, GDK_KEY_Escape);
  ASSERT_TRUE(pumpUntil([&] { return upper.isReady(); }));
  EXPECT_EQ(upper.value(), std::nullopt);
  EXPECT_FALSE(lower.isReady());
  EXPECT_NE(findByName(f.root, "lower"), nullptr);
  EXPECT_EQ(findByName(f.root, "upper"), nullptr);

  // The focus went back into the lower dialog, so its buttons answer it.
  Gtk::Widget* lowerEntry = findByName(f.root, "lower-entry");
  EXPECT_EQ(f.window.get_focus(), lowerEntry);
  // Searched inside the lower card, because both dialogs have a button named discard.
  dynamic_cast<Gtk::Button&>(*findByName(*findByName(f.root, "lower"), "discard")).clicked();
  ASSERT_TRUE(pumpUntil([&] { return lower.isReady(); }));
  EXPECT_EQ(lower.value(), Choice::discard);
}

TEST_F(DialogHostTest, ADialogClosedUnderAnotherLeavesTheFocusInTheTopOne) {
  auto lowerControl = std::make_shared<DialogControl<Choice>>();
  auto lower = showChoice("lower", lowerControl);
  auto upper = showChoice("upper");
  Gtk::Widget* upperEntry = findByName(f.root, "upper-entry");
  ASSERT_EQ(f.window.get_focus(), upperEntry);

  // Closing a dialog that is not on top leaves the focus where it is.
  lowerControl->cancel();
  ASSERT_TRUE(pumpUntil([&] { return lower.isReady(); }));
  EXPECT_EQ(f.window.get_focus(), upperEntry);

  pressKey(f.root, GDK_KEY_Escape);
  ASSERT_TRUE(pumpUntil([&] { return upper.isReady(); }));
  // With both dialogs gone, the focus returns to what held it before the first one opened.
  EXPECT_EQ(f.window.get_focus(), &f.contentButton);
}

TEST_F(DialogHostTest, TheOwnerGoingAwayCancelsTheDialog) {
  auto owner = std::make_unique<Gtk::Label>("Screen");
  auto control = std::make_shared<DialogControl<Choice>>();
  // The owner is an unparented label; destroying it through unique_ptr is what triggers the
  // cancel.
  control->cancelWhenDestroyed(*owner);
  auto answer = showChoice("choice-dialog", control);
  owner.reset();
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_EQ(answer.value(), std::nullopt);
  EXPECT_EQ(f.root.openDialogCount(), 0u);
}

TEST_F(DialogHostTest, ADialogCancelledBeforeItIsShownNeverOpens) {
  auto owner = std::make_unique<Gtk::Label>("Screen");
  auto control = std::make_shared<DialogControl<Choice>>();
  control->cancelWhenDestroyed(*owner);
  owner.reset();
  // The control was already cancelled by its owner's destruction, so showDialog adds no dialog and
  // the future still resolves to std::nullopt.
  auto answer = showChoice("choice-dialog", control);
  EXPECT_EQ(f.root.openDialogCount(), 0u);
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_EQ(answer.value(), std::nullopt);
}

TEST_F(DialogHostTest, FocusMovesIntoTheDialogAndReturnsAfter) {
  ASSERT_EQ(f.window.get_focus(), &f.contentButton);
  auto answer = showChoice();
  EXPECT_EQ(f.window.get_focus(), &find("choice-dialog-entry"));
  button("keep").clicked();
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_EQ(f.window.get_focus(), &f.contentButton);
}

TEST_F(DialogHostTest, KeyboardNavigationStaysInsideTheDialog) {
  auto answer = showChoice();
  // Eight Tabs are more than the entry and three buttons, so the focus has to wrap at least once;
  // any step that leaves the card fails.
  for (int step = 0; step < 8; ++step) {
    pressKey(f.root, GDK_KEY_Tab);
    Gtk::Widget* focus = f.window.get_focus();
    ASSERT_NE(focus, nullptr);
    EXPECT_NE(focus, &f.contentButton) << "step " << step;
    EXPECT_EQ(RootLayer::of(*focus), &f.root);
    EXPECT_TRUE(focus->is_ancestor(find("choice-dialog")) || focus == &find("choice-dialog"));
  }
}

TEST_F(DialogHostTest, ADialogWithoutFocusableContentTakesTheFocusOnItsCard) {
  DialogSpec<int> spec;
  spec.frame.name = "plain";
  spec.frame.content = Gtk::manage(new Gtk::Label("Nothing to type"));
  auto answer = showDialog(f.root, std::move(spec));
  // With nothing focusable in the content, the card itself takes the focus, so Escape still
  // reaches the dialog.
  EXPECT_EQ(f.window.get_focus(), &find("plain"));
  pressKey(f.root, GDK_KEY_Escape);
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  EXPECT_EQ(f.window.get_focus(), &f.contentButton);
}

TEST_F(DialogHostTest, WidgetsInADialogFindTheirRoot) {
  showChoice();
  EXPECT_EQ(RootLayer::of(find("choice-dialog-entry")), &f.root);
  EXPECT_EQ(RootLayer::of(f.contentButton), &f.root);
  // A widget never added under any root has no root.
  Gtk::Label outside("outside");
  EXPECT_EQ(RootLayer::of(outside), nullptr);
}

TEST_F(DialogHostTest, ButtonsCarryTheirAccentStyle) {
  showChoice();
  auto classes = [&](const std::string& name) {
    return button(name).get_style_context();
  };
  EXPECT_TRUE(classes("keep")->has_class("accent-none"));
  EXPECT_FALSE(classes("keep")->has_class("filled"));
  EXPECT_TRUE(classes("discard")->has_class("accent-error"));
  // Accent::error adds the filled class on top of its accent class; Accent::none does not.
  EXPECT_TRUE(classes("discard")->has_class("filled"));
  EXPECT_TRUE(classes("save")->has_class("accent-primary"));
}

}  // namespace
}  // namespace torvane::ui
