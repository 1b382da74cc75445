// What the dialog frame gives every dialog without the dialog reaching into it: its title row with
// the caller's widgets, a card that screen readers meet as a dialog named by its title,
// re-labelling in place, Enter as the default action in text fields, a safe first focus, and a
// keyboard focus that never leaves an open dialog.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/dialog_host.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::ui {
namespace {

using testing::pressKey;
using testing::pumpUntil;

// Each test builds its widgets into f.root and looks them up by widget name, so every widget a
// check needs is given a name.
class DialogFrameTest : public ::testing::Test {
 protected:
  // Throws instead of returning null, so a missing name fails the test with that name in the
  // message rather than crashing on a null dereference.
  Gtk::Widget& find(const std::string& name) {
    Gtk::Widget* widget = findByName(f.root, name);
    if (widget == nullptr) throw std::runtime_error("no widget named " + name);
    return *widget;
  }

  // Gtk::manage hands ownership to whichever container the box is later packed into, here the
  // dialog that receives it as content.
  Gtk::Box& column() { return *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4)); }

  // Packs with PACK_SHRINK at the end of the given box, so entries stack in the order they are
  // created; the first one created is the first focusable field.
  Gtk::Entry& entry(Gtk::Box& into, const std::string& name) {
    auto& field = named(*Gtk::manage(new Gtk::Entry()), name);
    into.pack_start(field, Gtk::PACK_SHRINK);
    return field;
  }

  // The label doubles as the widget name; a non-empty styleClass such as "destructive" is added to
  // the style context, which the first-focus test uses to mark a button as unsafe.
  Gtk::Button& button(Gtk::Box& into, const std::string& name, const std::string& styleClass = {}) {
    auto& pressable = named(*Gtk::manage(new Gtk::Button(name)), name);
    if (!styleClass.empty()) pressable.get_style_context()->add_class(styleClass);
    into.pack_start(pressable, Gtk::PACK_SHRINK);
    return pressable;
  }

  testing::RootFixture f;
};

TEST_F(DialogFrameTest, TheTitleRowHoldsTheCallersWidgetsAndIsRelabelledInPlace) {
  // Shared so the test keeps a handle after the spec is moved into showDialog, and can reach the
  // frame through it to re-label.
  auto control = std::make_shared<DialogControl<bool>>();
  auto* spinner = &named(*Gtk::manage(new Gtk::Spinner()), "loading");
  DialogSpec<bool> spec;
  spec.frame.name = "titled";
  spec.frame.title = "Accounts";
  spec.frame.titleWidgets = {spinner};
  spec.frame.content = Gtk::manage(new Gtk::Label("Body"));
  // Fields in order: label, answer value, accent and widget name.
  spec.buttons = {{"Close", true, Accent::none, "close"}};
  spec.control = control;
  auto answer = showDialog(f.root, std::move(spec));

  auto& title = dynamic_cast<Gtk::Label&>(find("dialog-title"));
  EXPECT_EQ(title.get_text(), "Accounts");
  Glib::RefPtr<Atk::Object> card = find("titled").get_accessible();
  EXPECT_EQ(card->get_role(), Atk::ROLE_DIALOG);
  EXPECT_EQ(card->get_name(), "Accounts");
  // Same parent means the caller's widget sits in the title row itself, not somewhere else in the
  // card.
  EXPECT_EQ(spinner->get_parent(), title.get_parent()) << "the spinner sits in the title row";

  // Both calls reword widgets in place; the address comparison below fails if the title label were
  // rebuilt instead.
  control->frame()->setTitle("Cuentas");
  control->frame()->setButtonLabel("close", "Cerrar");
  EXPECT_EQ(&find("dialog-title"), &title) << "the same label, re-worded";
  EXPECT_EQ(title.get_text(), "Cuentas");
  EXPECT_EQ(card->get_name(), "Cuentas") << "a screen reader hears the new title";
  EXPECT_EQ(dynamic_cast<Gtk::Button&>(find("close")).get_label(), "Cerrar");

  // Closes the dialog and waits for its answer, so nothing stays open when the fixture is torn
  // down.
  control->cancel();
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
}

TEST_F(DialogFrameTest, EnterInATextFieldRunsTheDefaultAction) {
  struct Case {
    const char* what;
    bool ownAction;        // the dialog's own default action, else its default button
    bool fieldAddedLater;  // the field appears after the dialog opened
  };
  // The third case expects Enter handling to reach an entry packed after showDialog returned, not
  // only the fields present when the dialog opened.
  const Case cases[] = {{"own action", true, false},
                        {"default button", false, false},
                        {"field added after opening", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int ran = 0;
    auto control = std::make_shared<DialogControl<std::string>>();
    Gtk::Box& content = column();
    Gtk::Entry& first = entry(content, "first");
    DialogSpec<std::string> spec;
    spec.frame.content = &content;
    if (c.ownAction)
      spec.frame.defaultAction = [&ran] {
        ++ran;
      };
    // The fifth field, set only on Search, makes it the default button that Enter presses when the
    // spec has no own defaultAction.
    spec.buttons = {{"Cancel", "cancel", Accent::none, "cancel"},
                    {"Search", "search", Accent::primary, "search", true}};
    spec.control = control;
    auto answer = showDialog(f.root, std::move(spec));

    Gtk::Entry* field = &first;
    if (c.fieldAddedLater) {
      field = &entry(content, "later");
      field->show();
      field->grab_focus();
    }
    // The first entry must already hold the focus on open, or the Return below would land
    // elsewhere.
    ASSERT_EQ(f.window.get_focus(), field);
    pressKey(f.root, GDK_KEY_Return);
    if (c.ownAction) {
      EXPECT_EQ(ran, 1);
      EXPECT_FALSE(answer.isReady()) << "the own action does not press a button";
      // An own action leaves the dialog open, so it is cancelled here; the wait after the branch
      // then sees an answer in both cases.
      control->cancel();
    } else {
      ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
      EXPECT_EQ(answer.value(), "search");
    }
    ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  }
}

TEST_F(DialogFrameTest, TheFirstFocusGoesToTheFirstSafeControl) {
  struct Case {
    const char* what;
    bool chooseExplicitly;
    const char* expected;
  };
  const Case cases[] = {{"first safe control", false, "switch"},
                        {"the dialog's choice", true, "close"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gtk::Box& content = column();
    // A selectable label and a destructive button come first; neither is a safe first focus.
    auto& path = *Gtk::manage(new Gtk::Label("/var/log/exported.log"));
    path.set_selectable(true);
    content.pack_start(path, Gtk::PACK_SHRINK);
    button(content, "remove", "destructive");
    button(content, "switch");
    Gtk::Button& close = button(content, "close");
    DialogSpec<bool> spec;
    spec.frame.content = &content;
    spec.buttons = {{"Delete", true, Accent::error, "delete"}};
    // An explicit initialFocus overrides the search; without it the first content widget that is
    // neither selectable text nor destructive is expected.
    if (c.chooseExplicitly) spec.frame.initialFocus = &close;
    auto answer = showDialog(f.root, std::move(spec));
    ASSERT_NE(f.window.get_focus(), nullptr);
    EXPECT_EQ(f.window.get_focus()->get_name(), c.expected);
    int start = 0;
    int end = 0;
    EXPECT_FALSE(path.get_selection_bounds(start, end)) << "nothing is selected on open";
    // Escape closing this spec shows that a frame left at its defaults is dismissible.
    pressKey(f.root, GDK_KEY_Escape);
    ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  }
}

TEST_F(DialogFrameTest, WhenTheFocusedWidgetGoesAwayTheFocusStaysInTheDialogAndEscapeCloses) {
  Gtk::Box& content = column();
  Gtk::Button& refresh = button(content, "refresh");
  button(content, "other");
  DialogSpec<bool> spec;
  spec.frame.content = &content;
  auto answer = showDialog(f.root, std::move(spec));
  ASSERT_EQ(f.window.get_focus(), &refresh);

  // As a rebuild of the content does.
  content.remove(refresh);
  // The focus moves back in a later turn, hence the pump; it is expected on the remaining button,
  // not outside the dialog.
  ASSERT_TRUE(pumpUntil([&] { return f.window.get_focus() != nullptr; }));
  EXPECT_EQ(f.window.get_focus()->get_name(), "other");

  pressKey(f.root, GDK_KEY_Escape);
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
  // Escape answers std::nullopt, as any cancel does.
  EXPECT_EQ(answer.value(), std::nullopt);
}

TEST_F(DialogFrameTest, EachButtonIsAsWideAsItsOwnLabel) {
  DialogSpec<int> spec;
  spec.buttons = {
      {"Cancelar", 0, Accent::none, "short"},
      {"Cerrar sesión de una-cuenta-muy-larga@example.com", 1, Accent::warning, "long"}};
  auto answer = showDialog(f.root, std::move(spec));
  // Widths exist only after a layout pass; waiting for more than one pixel skips the size of a
  // widget not yet allocated.
  ASSERT_TRUE(pumpUntil([&] { return find("long").get_allocated_width() > 1; }));
  // More than double rules out buttons sharing one common width, where both would be equal.
  EXPECT_LT(find("short").get_allocated_width() * 2, find("long").get_allocated_width());
  pressKey(f.root, GDK_KEY_Escape);
  ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }));
}

}  // namespace
}  // namespace torvane::ui
