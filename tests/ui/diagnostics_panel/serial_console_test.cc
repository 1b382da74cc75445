// The serial console page: what it fetches and when, the filter and its highlight, the footer,
// the error views, copying, exporting and scrolling, and output shown and copied escaped.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/togglebutton.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/diagnostics_panel/serial_console_view.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/ui_support/hostile_texts.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/diagnostics_panel/diagnostics_fixture.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

// One getSerialOutput call's arguments: project, zone, instance, the port as a byte, and an
// optional start offset.
struct SerialRequest {
  std::string projectId;
  std::string zone;
  std::string instanceName;
  int port;
  std::optional<std::int64_t> start;
};

class SerialConsoleTest : public DiagnosticsPanelTest {
 protected:
  // Arguments are read in the order they were sent, so the field order here must stay the same.
  SerialRequest sent(int index) {
    SentArguments arguments(testing::op("getSerialOutput"), index);
    SerialRequest request;
    request.projectId = arguments.text();
    request.zone = arguments.text();
    request.instanceName = arguments.text();
    request.port = arguments.value<std::uint8_t>();
    request.start = arguments.value<std::optional<std::int64_t>>();
    return request;
  }

  // The view is reached through its canvas's parent; this gives nullptr while the canvas does not
  // exist, for example during loading or on another tab.
  SerialConsoleView* console() {
    Gtk::Widget* canvas = byName("serial-console-text");
    return canvas != nullptr ? dynamic_cast<SerialConsoleView*>(canvas->get_parent()) : nullptr;
  }
  // The lines shown, each followed by a line break.
  std::string consoleText() {
    // A marker text is returned so that an expectation fails with readable text and does not
    // crash.
    if (console() == nullptr) return "<no console>";
    std::string text;
    for (const SerialLines::Shown& line : console()->shown()) {
      text.append(line.text);
      text.push_back('\n');
    }
    return text;
  }
  // The marked part of each line that has one, in order.
  std::vector<std::string> marks() {
    std::vector<std::string> found;
    for (const SerialLines::Shown& line : console()->shown()) {
      // matchBegin and matchEnd are byte offsets into the shown text, and equal offsets mean the
      // line has no match.
      if (line.matchEnd > line.matchBegin) {
        found.emplace_back(line.text.substr(line.matchBegin, line.matchEnd - line.matchBegin));
      }
    }
    return found;
  }
  void filter(const std::string& text) {
    dynamic_cast<Gtk::Entry*>(byName("serial-search"))->set_text(text);
  }
  void toggle(const std::string& name) {
    auto* button = dynamic_cast<Gtk::ToggleButton*>(byName(name));
    ASSERT_NE(button, nullptr);
    button->set_active(!button->get_active());
    settle();
  }
  Glib::RefPtr<Gtk::Adjustment> scroll() { return console()->verticalAdjustment(); }
  // The content must be taller than the page, and the value must lie within one pixel of upper
  // minus page size. For example, with upper 8000 and page 400, any value of 7599 or more counts
  // as the end.
  bool atTheEnd() {
    const Glib::RefPtr<Gtk::Adjustment> adjustment = scroll();
    return adjustment->get_upper() > adjustment->get_page_size() &&
           adjustment->get_value() >= adjustment->get_upper() - adjustment->get_page_size() - 1;
  }
  static std::string manyLines(const std::string& prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + "\n";
    return text;
  }
};

TEST_F(SerialConsoleTest, FetchesPortOneOfTheInstanceAndShowsItsLines) {
  // The reply's offset of 42 does not matter here, because the first fetch is sent with no start.
  core().replyValue(testing::op("getSerialOutput"), serialOutput("Booting\nKernel ready\n", 42));
  open();
  const SerialRequest request = sent(0);
  EXPECT_EQ(request.projectId, "alpha-project");
  EXPECT_EQ(request.zone, "zone-a");
  EXPECT_EQ(request.instanceName, "web-1");
  EXPECT_EQ(request.port, 1);
  EXPECT_EQ(request.start, std::nullopt);
  EXPECT_EQ(consoleText(), "Booting\nKernel ready\n\n");
  // The fetch time is shown cut to whole seconds, without its fraction and without the Z.
  EXPECT_EQ(textOf("serial-fetched-at"), "Fetched: 2026-01-01T10:20:30");
  EXPECT_EQ(textOf("serial-line-count"), "3 lines") << "a final line break gives an empty line";
  EXPECT_TRUE(isSensitive("serial-export"));
  EXPECT_TRUE(isSensitive("serial-copy"));
}

TEST_F(SerialConsoleTest, WhileLoadingRefreshIsASpinnerAndNothingCanBeCopied) {
  core().replyValue(testing::op("getSerialOutput"), serialOutput("boot"));
  // The reply is held back, so the page stays in its loading state until releaseOne.
  core().hold(testing::op("getSerialOutput"));
  open();
  EXPECT_TRUE(isShown("serial-loading"));
  EXPECT_TRUE(isShown("serial-refresh-busy"));
  EXPECT_FALSE(isSensitive("serial-export"));
  EXPECT_FALSE(isSensitive("serial-copy"));
  EXPECT_FALSE(isShown("serial-fetched-at"));
  ASSERT_TRUE(core().releaseOne(testing::op("getSerialOutput")));
  ASSERT_TRUE(pumpUntil([&] { return !isShown("serial-refresh-busy"); }));
  EXPECT_TRUE(isSensitive("serial-copy"));
}

// The filter keeps a line that contains the text in any case, and marks only the first match in
// each line. "Partial start" is dropped because it lacks "started".
TEST_F(SerialConsoleTest, TheFilterKeepsMatchingLinesInAnyCaseAndMarksEachFirstMatch) {
  core().replyValue(testing::op("getSerialOutput"),
                    serialOutput("sshd: Started\nnothing\nSTARTED twice, started\nPartial start"));
  open();
  filter("started");
  EXPECT_EQ(consoleText(), "sshd: Started\nSTARTED twice, started\n");
  EXPECT_EQ(marks(), (std::vector<std::string>{"Started", "STARTED"}));
  EXPECT_EQ(textOf("serial-line-count"), "2 lines (filtered)");
  filter("");
  EXPECT_EQ(textOf("serial-line-count"), "4 lines");
  EXPECT_TRUE(marks().empty());
}

// The three leading letters change their byte length when case-folded, so an offset found in the
// folded text would miss "FULL" in the original line.
TEST_F(SerialConsoleTest, TheHighlightCoversTheOriginalCharactersAfterLengthChangingLetters) {
  core().replyValue(testing::op("getSerialOutput"),
                    serialOutput("\u212A\u023A\u0130 disk FULL\nok"));
  open();
  filter("full");
  EXPECT_EQ(marks(), std::vector<std::string>{"FULL"});
}

TEST_F(SerialConsoleTest, ChoosingAPortForgetsTheOutputAndFetchesFromTheStart) {
  core().replyValue(testing::op("getSerialOutput"), serialOutput("port one", 100));
  // The hold stays in place after the first release, so the fetch for COM2 stays in flight and the
  // loading view remains.
  core().hold(testing::op("getSerialOutput"));
  open();
  ASSERT_TRUE(core().releaseOne(testing::op("getSerialOutput")));
  ASSERT_TRUE(pumpUntil([&] { return consoleText() == "port one\n"; }));
  choosePort(2);
  EXPECT_EQ(textOf("serial-port"), "COM2");
  EXPECT_EQ(sent(1).port, 2);
  // The offset of 100 from the first port is not carried over: the new fetch starts with no start.
  EXPECT_EQ(sent(1).start, std::nullopt);
  EXPECT_TRUE(isShown("serial-loading")) << "the first port's output is gone";
  EXPECT_FALSE(isShown("serial-fetched-at"));
  EXPECT_FALSE(isSensitive("serial-copy"));
}

// A tick sends the offset of the output already shown (4 from the first reply), and the second
// reply then replaces the lines.
TEST_F(SerialConsoleTest, AutoRefreshFetchesFromTheShownOffsetEveryFiveSeconds) {
  core().replyValue(testing::op("getSerialOutput"), serialOutput("boot", 4));
  core().replyValue(testing::op("getSerialOutput"), serialOutput("boot more", 9));
  open();
  toggle("serial-auto-refresh");
  EXPECT_EQ(byName("serial-auto-refresh")->get_tooltip_text(), "Stop auto-refresh");
  EXPECT_EQ(core().callCount(testing::op("getSerialOutput")), 1) << "switching on fetches nothing";
  clock_.advance(std::chrono::seconds(5));
  settle();
  ASSERT_EQ(core().callCount(testing::op("getSerialOutput")), 2);
  EXPECT_EQ(sent(1).start, 4);
  ASSERT_TRUE(pumpUntil([&] { return consoleText() == "boot more\n"; }));

  // A tick that finds a fetch running is skipped.
  core().hold(testing::op("getSerialOutput"));
  press("serial-refresh");
  clock_.advance(std::chrono::seconds(5));
  settle();
  EXPECT_EQ(core().callCount(testing::op("getSerialOutput")), 3);
  ASSERT_TRUE(core().releaseOne(testing::op("getSerialOutput")));
  settle();

  toggle("serial-auto-refresh");
  EXPECT_EQ(byName("serial-auto-refresh")->get_tooltip_text(), "Auto-refresh (5s)");
  // Once auto-refresh is off, three ticks' worth of time brings no fetch.
  clock_.advance(std::chrono::seconds(15));
  settle();
  EXPECT_EQ(core().callCount(testing::op("getSerialOutput")), 3);
}

// An error text, the title and words expected for it, and whether the enable-command button is
// offered.
struct ErrorCase {
  const char* text;
  const char* title;
  bool offersCommand;
  // The failure in words; its own text is under Details.
  const char* words;
};

// Only the upper-case SERIAL_PORT_DISABLED marker gets its own title and the copy-command button.
// NOT_FOUND keeps the generic title but is put in words.
TEST_F(SerialConsoleTest, AFailureShowsItsViewByTheMarkerAndKeepsTheFooter) {
  const std::vector<ErrorCase> cases = {
      {"SERIAL_PORT_DISABLED: logging is off", "Serial Port Logging Disabled", true,
       "SERIAL_PORT_DISABLED: logging is off"},
      {"serial_port_disabled", "Error Loading Serial Output", false, "serial_port_disabled"},
      {"NOT_FOUND: web-1", "Error Loading Serial Output", false, "Resource not found."},
  };
  // Opening takes the "boot" reply, and each Refresh then takes the next failure. The first
  // fetch's time and the copy button outlast every error.
  core().replyValue(testing::op("getSerialOutput"), serialOutput("boot"));
  for (const ErrorCase& c : cases) core().replyNativeError(testing::op("getSerialOutput"), c.text);
  open();
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    press("serial-refresh");
    ASSERT_TRUE(pumpUntil([&] { return isShown("serial-error"); }));
    EXPECT_EQ(textOf("serial-error-title"), c.title);
    EXPECT_EQ(textOf("serial-error-text"), c.words);
    EXPECT_EQ(isShown("serial-copy-enable"), c.offersCommand);
    EXPECT_EQ(textOf("serial-fetched-at"), "Fetched: 2026-01-01T10:20:30");
    EXPECT_TRUE(isSensitive("serial-copy"));
  }
}

// Copy takes the whole output whatever the filter shows. The enable command is built from the
// instance, zone and project the panel was opened with.
TEST_F(SerialConsoleTest, CopyingPutsTheWholeOutputOrTheEnableCommandOnTheClipboard) {
  core().replyValue(testing::op("getSerialOutput"), serialOutput("kernel\nsshd\n"));
  core().replyNativeError(testing::op("getSerialOutput"), "SERIAL_PORT_DISABLED");
  open();
  filter("sshd");
  press("serial-copy");
  EXPECT_EQ(clipboardSeenByAnotherClient(), "kernel\nsshd\n")
      << "all of it, not the filtered lines";
  EXPECT_EQ(snackbar(), "Copied to clipboard");

  press("serial-refresh");
  ASSERT_TRUE(pumpUntil([&] { return isShown("serial-copy-enable"); }));
  press("serial-copy-enable");
  EXPECT_EQ(clipboardSeenByAnotherClient(),
            "gcloud compute instances add-metadata web-1 --zone=zone-a --project=alpha-project "
            "--metadata=serial-port-logging-enable=TRUE");
  EXPECT_EQ(snackbar(), "Command copied to clipboard");
}

// Drives the console's canvas with synthetic key and pointer events; Position is a line index and
// a character index, so {1, 5} is the sixth character of the second line.
class SerialSelectionTest : public SerialConsoleTest {
 protected:
  using Position = SerialConsoleView::Position;

  void openWith(const std::string& contents) {
    core().replyValue(testing::op("getSerialOutput"), serialOutput(contents));
    open();
    ASSERT_NE(console(), nullptr);
    // Waits for the canvas window to be viewable, since pointOf and the synthetic events need a
    // mapped window.
    ASSERT_TRUE(pumpUntil([&] { return gdk_window_is_viewable(canvas().get_window()->gobj()); }));
  }
  Gtk::Widget& canvas() { return console()->canvas(); }
  void key(guint keyval, guint state = 0) {
    // Focus is taken first, so that the key reaches the canvas.
    canvas().grab_focus();
    ui::testing::pressKey(canvas(), keyval, state);
  }
  // A pointer event of that type on the canvas, at the place between two characters.
  void pointer(GdkEventType type, Position at, guint button = GDK_BUTTON_PRIMARY, guint state = 0) {
    const Gdk::Point point = console()->pointOf(at);
    GdkEvent* event = gdk_event_new(type);
    GdkWindow* window = canvas().get_window()->gobj();
    // The event is given the display's pointer device, since GTK reads the device from the event
    // it handles.
    gdk_event_set_device(
        event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
    if (type == GDK_MOTION_NOTIFY) {
      // The window is referenced because gdk_event_free releases the event's window.
      event->motion.window = GDK_WINDOW(g_object_ref(window));
      event->motion.x = point.get_x();
      event->motion.y = point.get_y();
      // The primary button mask makes the motion read as a drag with the button held down.
      event->motion.state = state | GDK_BUTTON1_MASK;
      event->motion.time = GDK_CURRENT_TIME;
    } else {
      event->button.window = GDK_WINDOW(g_object_ref(window));
      event->button.x = point.get_x();
      event->button.y = point.get_y();
      event->button.button = button;
      event->button.state = state;
      event->button.time = GDK_CURRENT_TIME;
    }
    // The event is delivered to the widget directly rather than through the main loop; settle()
    // then lets its handlers finish.
    gtk_widget_event(GTK_WIDGET(canvas().gobj()), event);
    gdk_event_free(event);
    settle();
  }
  void drag(Position from, Position to) {
    pointer(GDK_BUTTON_PRESS, from);
    pointer(GDK_MOTION_NOTIFY, to);
    pointer(GDK_BUTTON_RELEASE, to);
  }
  std::string copied() {
    key(GDK_KEY_c, GDK_CONTROL_MASK);
    return clipboardSeenByAnotherClient();
  }
  // The console's open context menu; nullptr when none is shown.
  Gtk::Menu* menu() {
    // Looks through the menus attached to the canvas and returns the first one that is visible.
    for (GList* link = gtk_menu_get_for_attach_widget(canvas().gobj()); link; link = link->next) {
      Gtk::Menu* shown = Glib::wrap(GTK_MENU(link->data));
      if (shown->get_visible()) return shown;
    }
    return nullptr;
  }
  std::vector<std::string> menuItems() {
    std::vector<std::string> names;
    if (Gtk::Menu* open = menu()) {
      for (Gtk::Widget* item : open->get_children()) names.push_back(item->get_name());
    }
    return names;
  }
  void choose(const std::string& item) {
    Gtk::Menu* open = menu();
    ASSERT_NE(open, nullptr);
    auto* entry = dynamic_cast<Gtk::MenuItem*>(ui::findByName(*open, item));
    ASSERT_NE(entry, nullptr) << item;
    entry->activate();
    // The menu is closed after activating, so that it is not still open for the test's next step.
    open->cancel();
    settle();
  }
};

constexpr char kBoot[] = "boot ok\naddr 10.0.0.7 up\nerror E1042 at café\n";

TEST_F(SerialSelectionTest, ADragSelectsThePartOfALineItCrosses) {
  openWith(kBoot);
  drag({1, 5}, {1, 13});
  EXPECT_EQ(copied(), "10.0.0.7");
  // Dragging from {2, 5} back to {1, 14} runs from just before "up" to just after "error", taking
  // the line break between them.
  drag({2, 5}, {1, 14});
  EXPECT_EQ(copied(), "up\nerror") << "dragged backwards over a line break";
}

TEST_F(SerialSelectionTest, ADoubleClickTakesAWordAndATripleClickTheLine) {
  openWith(kBoot);
  pointer(GDK_BUTTON_PRESS, {1, 8});
  pointer(GDK_2BUTTON_PRESS, {1, 8});
  pointer(GDK_BUTTON_RELEASE, {1, 8});
  EXPECT_EQ(copied(), "10.0.0.7");
  pointer(GDK_3BUTTON_PRESS, {2, 2});
  pointer(GDK_BUTTON_RELEASE, {2, 2});
  EXPECT_EQ(copied(), "error E1042 at café");
}

TEST_F(SerialSelectionTest, ShiftWithTheArrowsMovesByCharactersAndLines) {
  openWith(kBoot);
  // The click puts the caret before "E1042", and five Shift+Right steps cover it. After End, four
  // Shift+Left steps cover "café".
  pointer(GDK_BUTTON_PRESS, {2, 6});
  pointer(GDK_BUTTON_RELEASE, {2, 6});
  for (int i = 0; i < 5; ++i) key(GDK_KEY_Right, GDK_SHIFT_MASK);
  EXPECT_EQ(copied(), "E1042");
  key(GDK_KEY_End);
  for (int i = 0; i < 4; ++i) key(GDK_KEY_Left, GDK_SHIFT_MASK);
  EXPECT_EQ(copied(), "café") << "é is one character";
  key(GDK_KEY_Home);
  key(GDK_KEY_Up, GDK_SHIFT_MASK);
  EXPECT_EQ(copied(), "addr 10.0.0.7 up\n");
  key(GDK_KEY_Right);
  EXPECT_EQ(console()->selectedText(), "") << "a move without Shift leaves nothing selected";
  EXPECT_EQ(copied(), "addr 10.0.0.7 up\n") << "nothing selected keeps the clipboard";
}

TEST_F(SerialSelectionTest, SelectAllCopiesTheOutputExactly) {
  openWith(kBoot);
  key(GDK_KEY_a, GDK_CONTROL_MASK);
  // Select-all copies the output exactly as sent, final line break included.
  EXPECT_EQ(copied(), kBoot);
}

TEST_F(SerialSelectionTest, TheContextMenuCopiesAndSelectsAll) {
  openWith(kBoot);
  // Shift+F10 opens the menu from the keyboard; the menu offers Copy only while something is
  // selected.
  key(GDK_KEY_F10, GDK_SHIFT_MASK);
  EXPECT_EQ(menuItems(), (std::vector<std::string>{"serial-console-menu-select-all"}))
      << "nothing to copy yet";
  choose("serial-console-menu-select-all");
  EXPECT_EQ(console()->selectedText(), kBoot);

  drag({0, 0}, {0, 4});
  // A right-click keeps the selection made by the drag, "boot", so Copy is offered.
  pointer(GDK_BUTTON_PRESS, {1, 2}, GDK_BUTTON_SECONDARY);
  EXPECT_EQ(menuItems(), (std::vector<std::string>{"serial-console-menu-copy",
                                                   "serial-console-menu-select-all"}));
  choose("serial-console-menu-copy");
  EXPECT_EQ(clipboardSeenByAnotherClient(), "boot");
}

TEST_F(SerialConsoleTest, ExportWritesASafelyNamedFileAndOpenShowsItsFolder) {
  const std::filesystem::path downloads = useDownloadsFolder();
  fakeXdgOpen();
  // The clock's 7 milliseconds appear as ".007" in the exported file's name.
  clock_.setNow(std::chrono::system_clock::from_time_t(1767323045) + std::chrono::milliseconds(7));
  core().replyValue(testing::op("getSerialOutput"), serialOutput("kernel\n"));
  async::spawn(showDiagnosticsPanel(context(), {"alpha-project", "zone-a", "../web 1"}));
  ASSERT_TRUE(pumpUntil([&] { return isSensitive("serial-export"); }));
  press("serial-export");
  // Each of the characters ".", ".", "/" and the space in "../web 1" becomes "_". Joined after
  // "serial_", this gives "serial____web_1", followed by the time with dashes in place of colons.
  const std::filesystem::path file = downloads / "serial____web_1_2026-01-02T03-04-05.007.txt";
  ASSERT_TRUE(std::filesystem::exists(file)) << snackbar();
  EXPECT_EQ(torvane::fixtures::readFile(file), "kernel\n");
  EXPECT_EQ(snackbar(), "Logs exported to: " + file.string());
  // Open hands the Downloads folder, not the file, to xdg-open.
  press("Open");
  EXPECT_EQ(xdgOpenArguments(), std::vector<std::string>{downloads.string()});
}

TEST_F(SerialConsoleTest, AFailedExportOnlySaysSo) {
  const std::filesystem::path downloads = useDownloadsFolder();
  // With the folder gone, the write fails.
  std::filesystem::remove(downloads);
  core().replyValue(testing::op("getSerialOutput"), serialOutput("kernel\n"));
  open();
  press("serial-export");
  EXPECT_EQ(snackbar().rfind("Export failed: ", 0), 0u) << snackbar();
  // The console stays shown after the failure.
  EXPECT_EQ(snackbar().find("Exception: "), std::string::npos) << "the raw text is under Details";
  EXPECT_TRUE(isShown("serial-console-text"));
}

TEST_F(SerialConsoleTest, AutoScrollGoesToTheEndAfterAFetchAndOffLeavesTheView) {
  core().replyValue(testing::op("getSerialOutput"), serialOutput(manyLines("line ", 400)));
  core().replyValue(testing::op("getSerialOutput"), serialOutput(manyLines("more ", 400)));
  open();
  // Auto-scroll is on when the page opens, so the first fetch ends at the bottom.
  ASSERT_TRUE(pumpUntil([&] { return console() != nullptr && atTheEnd(); }))
      << "auto-scroll is on at first";

  toggle("serial-auto-scroll");
  // Auto-scroll is switched off and the view is moved to the top; the refresh's new lines must
  // leave it there.
  scroll()->set_value(0);
  press("serial-refresh");
  ASSERT_TRUE(pumpUntil([&] { return consoleText().rfind("more 0", 0) == 0; }));
  settle();
  EXPECT_EQ(scroll()->get_value(), 0);
}

TEST_F(SerialConsoleTest, AFetchThatEndsAfterThePageIsGoneChangesNothing) {
  core().replyValue(testing::op("getSerialOutput"), serialOutput("late"));
  // Both reads are held. The serial reply is released only after the VM tab has replaced the
  // serial page, and it must neither bring the page back nor end the VM page's loading.
  core().hold(testing::op("getSerialOutput"));
  core().replyValue(testing::op("getInstanceDiagnostics"), VmDiagnostics{});
  core().hold(testing::op("getInstanceDiagnostics"));
  open();
  showTab(kVmTab);
  ASSERT_TRUE(core().releaseOne(testing::op("getSerialOutput")));
  settle();
  EXPECT_FALSE(isShown("serial-console-tab"));
  EXPECT_TRUE(isShown("vm-diagnostics-loading"));
}

TEST_F(SerialConsoleTest, SpanishTexts) {
  useSpanish(true);
  core().replyValue(testing::op("getSerialOutput"), serialOutput("uno\ndos"));
  open();
  EXPECT_EQ(textOf("serial-fetched-at"), "Obtenido: 2026-01-01T10:20:30");
  // The count takes "línea" for one line and "líneas" otherwise.
  EXPECT_EQ(textOf("serial-line-count"), "2 líneas");
  filter("uno");
  EXPECT_EQ(textOf("serial-line-count"), "1 línea (filtrado)");
  EXPECT_EQ(byName("serial-export")->get_tooltip_text(), "Exportar registros");
  EXPECT_EQ(byName("serial-auto-refresh")->get_tooltip_text(), "Actualización automática (5 s)");
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(byName("serial-search"))->get_placeholder_text(),
            "Buscar en los registros…");
}

// Runs the selection fixture once for each hostile text.
class SerialOutsideText : public SerialSelectionTest,
                          public ::testing::WithParamInterface<torvane::testing::HostileText> {};

TEST_P(SerialOutsideText, TheLinesEveryCopyAndTheExportShowWhatTheOutputHides) {
  const torvane::testing::HostileText& hostile = GetParam();
  const std::filesystem::path downloads = useDownloadsFolder();
  // The carriage return before the line break is dropped, so the lines show "ok\nlogin: ".
  openWith("boot " + hostile.raw + "ok\r\nlogin: ");
  const std::string shown = "boot " + hostile.shownInLines() + "ok\nlogin: ";
  // The view adds a line break after each line, so its text ends with one more than the shown
  // output.
  EXPECT_EQ(consoleText(), shown + "\n");
  EXPECT_EQ(torvane::testing::unseenIn(consoleText(), true), std::vector<std::string>{});

  press("serial-copy");
  // The copy button, select-all with Ctrl+C, and the export all give the same shown form, never
  // the raw text.
  EXPECT_EQ(clipboardSeenByAnotherClient(), shown);
  key(GDK_KEY_a, GDK_CONTROL_MASK);
  EXPECT_EQ(copied(), shown);

  press("serial-export");
  std::vector<std::filesystem::path> written;
  for (const auto& entry : std::filesystem::directory_iterator(downloads))
    written.push_back(entry.path());
  // Exactly one file is written to the Downloads folder.
  ASSERT_EQ(written.size(), 1u) << snackbar();
  EXPECT_EQ(torvane::fixtures::readFile(written[0]), shown);
}

// Each case is named by HostileTextName.
INSTANTIATE_TEST_SUITE_P(HostileSet, SerialOutsideText,
                         ::testing::ValuesIn(torvane::testing::hostileTexts()),
                         torvane::testing::HostileTextName());

}  // namespace
}  // namespace torvane::app::features::diagnostics_panel
