// The connectivity doctor: a run at opening, the report by category, the checks' commands and
// fixes (never twice at once), the newest run winning, and the Markdown export.
#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/togglebutton.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/common/expandable_tile.h"
#include "app/src/features/connectivity_doctor/connectivity_doctor.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/ui_support/slow_frames.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/tools_support/tool_screen_test.h"

namespace torvane::app::features::connectivity_doctor {
namespace {

// Builds a check with a fixed message and a duration of 12 ms. The id and the name both take
// `name`, so tiles and assertions can refer to a check by the text the user sees.
DoctorCheckResult check(std::string name, DoctorCheckCategory category, DoctorCheckStatus status) {
  DoctorCheckResult result;
  // The id is copied before `name` is moved into the name field; swapping these two lines would
  // leave the id empty.
  result.id = name;
  result.name = std::move(name);
  result.category = category;
  result.status = status;
  result.message = "checked";
  result.durationMs = 12;
  return result;
}

// The counts and total set below are fixed whatever `checks` holds. The counts test expects
// 3/1/2/0 for typicalReport(), which holds one fail, one pass and one skip, so it shows that the
// dialog displays these fields and does not tally the checks itself.
DoctorReport report(std::vector<DoctorCheckResult> checks) {
  DoctorReport value;
  // Tests that expect "Total: 345ms" and the date line take those values from the timestamp and
  // total set here.
  value.checks = wire::makeList(std::move(checks));
  value.timestamp = "2024-05-01T12:00:00Z";
  value.totalDurationMs = 345;
  value.passed = 3;
  value.warnings = 1;
  value.failed = 2;
  value.skipped = 0;
  return value;
}

// Three checks, one in each of three categories, listed in an order that is not the categories'
// own. Only the failing "VM running" check has details, a suggestion, a command and a fix. That is
// why tile 1 offers Copy and Fix once sorted, and tile 0 ("Active account") shows no buttons.
DoctorReport typicalReport() {
  DoctorCheckResult running =
      check("VM running", DoctorCheckCategory::vmStatus, DoctorCheckStatus::fail);
  running.details = "The instance is TERMINATED.";
  running.suggestion = "Start it.";
  running.command = "gcloud compute instances start web-1 --zone=zone-a";
  // "start_vm" is the fix id that the fix tests expect as the first argument sent to
  // executeDoctorFix.
  running.fixAction = "start_vm";
  DoctorCheckResult login =
      check("Active account", DoctorCheckCategory::authentication, DoctorCheckStatus::pass);
  return report(
      {running, login,
       check("ssh client", DoctorCheckCategory::localEnvironment, DoctorCheckStatus::skipped)});
}

// More checks than the dialog holds at once; the one with a fix last, "doctor-check-12".
DoctorReport longReport() {
  std::vector<DoctorCheckResult> checks;
  // Twelve passing authentication checks sort first, so they fill the list above the fixable
  // check.
  for (int i = 0; i < 12; ++i) {
    checks.push_back(check("check " + std::to_string(i), DoctorCheckCategory::authentication,
                           DoctorCheckStatus::pass));
  }
  // Reuses the failing "VM running" check with its fix. Moving it to localEnvironment, which sorts
  // after authentication, puts it at tile index 12, the last one.
  DoctorCheckResult stopped = typicalReport().checks->front();
  stopped.category = DoctorCheckCategory::localEnvironment;
  checks.push_back(stopped);
  return report(checks);
}

// What the accessibility layer tells of a widget: whether it is on screen, and where (in the
// coordinates of its window).
struct Accessible {
  // True only when ATK reports both SHOWING and VISIBLE, so a widget that is mapped but scrolled
  // out of view counts as not showing.
  bool showing = false;
  // The extents in window coordinates, comparable with drawnPlace(), which translates to the
  // toplevel.
  Gdk::Rectangle place;
};

Accessible accessibleOf(Gtk::Widget& widget) {
  AtkObject* object = gtk_widget_get_accessible(widget.gobj());
  // atk_object_ref_state_set returns a new reference, released below once both states have been
  // read.
  AtkStateSet* states = atk_object_ref_state_set(object);
  Accessible seen;
  seen.showing = atk_state_set_contains_state(states, ATK_STATE_SHOWING) &&
                 atk_state_set_contains_state(states, ATK_STATE_VISIBLE);
  g_object_unref(states);
  int x = 0, y = 0, width = 0, height = 0;
  // The AtkObject of a GTK widget implements AtkComponent, so the cast gives its extents;
  // ATK_XY_WINDOW keeps them relative to the window and not to the screen.
  atk_component_get_extents(ATK_COMPONENT(object), &x, &y, &width, &height, ATK_XY_WINDOW);
  seen.place = Gdk::Rectangle(x, y, width, height);
  return seen;
}

class ConnectivityDoctorTest : public ToolScreenTest {
 protected:
  // The page must be shown before any test opens the dialog on it.
  ConnectivityDoctorTest() { show(page_); }

  void open(const std::string& instance = "web-1") {
    // Opens the doctor on alpha-project/zone-a and the given instance. settle() then lets the
    // opening run finish, unless a test has held runDoctor.
    async::spawn(showConnectivityDoctor(context(), {"alpha-project", "zone-a", instance}));
    settle();
  }

  // Opens the dialog on longReport(); the last check's tile, in its scrolled list.
  Gtk::Widget* openOnLongReport() {
    // The reply is queued before open() so that the opening run gets the long report.
    core().replyValue(testing::op("runDoctor"), longReport());
    open();
    Gtk::Widget* tile = byName("doctor-check-12");
    // Returns null both when the tile is missing and when it is not inside a scrolled list, so one
    // ASSERT_NE in a caller covers both cases.
    return tile && tile->get_ancestor(GTK_TYPE_SCROLLED_WINDOW) ? tile : nullptr;
  }

  void expand(const std::string& tile) {
    auto* expander = dynamic_cast<common::ExpandableTile*>(byName(tile));
    ASSERT_NE(expander, nullptr) << tile;
    // Opens the tile directly, without going through its header, and settles so that its body
    // widgets exist.
    expander->setExpanded(true);
    settle();
  }

  // The last check's Copy and Fix buttons lie wholly inside the scrolled view.
  void expectFixButtonsInView(Gtk::ScrolledWindow& scroller) {
    // Each button must start at or below the top of the scroller and end at or above its bottom,
    // and ATK must also report it as showing.
    for (const char* part : {"-copy", "-fix"}) {
      SCOPED_TRACE(part);
      Gtk::Widget* button = byName(std::string("doctor-check-12") + part);
      ASSERT_NE(button, nullptr);
      int x = 0;
      int y = 0;
      // Fails when the button and the scroller share no common toplevel.
      ASSERT_TRUE(button->translate_coordinates(scroller, 0, 0, x, y));
      EXPECT_GE(y, 0);
      EXPECT_LE(y + button->get_allocated_height(), scroller.get_allocated_height())
          << "below the view";
      EXPECT_TRUE(accessibleOf(*button).showing);
    }
  }

  // Reads `count` successive text arguments of the recorded call, starting at argument `index`.
  std::vector<std::string> texts(int32_t operation, int index, int count) {
    SentArguments sent(operation, index);
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i) values.push_back(sent.text());
    return values;
  }

  Gtk::Box page_;
};

TEST_F(ConnectivityDoctorTest, OpeningRunsTheChecksAtOnce) {
  core().replyValue(testing::op("runDoctor"), typicalReport());
  // Holding the run keeps its reply pending, so the running state can be checked before the reply
  // lands.
  core().hold(testing::op("runDoctor"));
  open();
  EXPECT_EQ(textOf("doctor-title"), "Connectivity Doctor");
  EXPECT_EQ(textOf("doctor-subtitle"), "web-1");
  EXPECT_TRUE(isShown("doctor-running"));
  EXPECT_TRUE(byText("Running connectivity checks…"));
  EXPECT_EQ(textOf("doctor-run-again"), "Running…");
  EXPECT_FALSE(isSensitive("doctor-run-again"));
  EXPECT_FALSE(isSensitive("doctor-export"));
  // The run is sent the project, the zone and the instance, in that order.
  EXPECT_EQ(texts(testing::op("runDoctor"), 0, 3),
            (std::vector<std::string>{"alpha-project", "zone-a", "web-1"}));
  // Releasing the held reply ends the run; the pump waits until the button is enabled again.
  ASSERT_TRUE(core().releaseOne(testing::op("runDoctor")));
  ASSERT_TRUE(pumpUntil([&] { return isSensitive("doctor-run-again"); }));
  EXPECT_EQ(textOf("doctor-run-again"), "Run Again");
  EXPECT_TRUE(isSensitive("doctor-export"));
}

TEST_F(ConnectivityDoctorTest, TheReportShowsItsCountsItsCategoriesInOrderAndItsFooter) {
  core().replyValue(testing::op("runDoctor"), typicalReport());
  open();
  EXPECT_EQ(textOf("doctor-passed"), "3");
  EXPECT_EQ(textOf("doctor-warnings"), "1");
  EXPECT_EQ(textOf("doctor-failed"), "2");
  EXPECT_EQ(textOf("doctor-skipped"), "0");
  EXPECT_EQ(textOf("doctor-total"), "Total: 345ms");
  // Only the date part of the report's timestamp is shown.
  EXPECT_EQ(textOf("doctor-date"), "2024-05-01");
  EXPECT_TRUE(isShown("doctor-section-authentication"));
  EXPECT_TRUE(isShown("doctor-section-vmStatus"));
  EXPECT_TRUE(isShown("doctor-section-localEnvironment"));
  EXPECT_FALSE(isShown("doctor-section-projectPermissions"));
  EXPECT_FALSE(isShown("doctor-section-iapNetwork"));
  // Tiles follow the categories' order, whatever the report's.
  EXPECT_EQ(textOf("doctor-check-0-name"), "Active account");
  EXPECT_EQ(textOf("doctor-check-1-name"), "VM running");
  EXPECT_EQ(textOf("doctor-check-2-name"), "ssh client");
  EXPECT_EQ(textOf("doctor-check-1-duration"), "12ms");
  // Status colours follow each check's status: tile 1 is the failing check and tile 0 the passing
  // one.
  EXPECT_TRUE(byName("doctor-check-1-status")->get_style_context()->has_class("hue-red"));
  EXPECT_TRUE(byName("doctor-check-0-status")->get_style_context()->has_class("hue-green"));
}

TEST_F(ConnectivityDoctorTest, AnOpenedCheckShowsWhatItOffersAndCopiesItsCommand) {
  core().replyValue(testing::op("runDoctor"), typicalReport());
  open();
  expand("doctor-check-1");
  EXPECT_EQ(textOf("doctor-check-1-details"), "The instance is TERMINATED.");
  EXPECT_EQ(textOf("doctor-check-1-suggestion"), "Start it.");
  EXPECT_TRUE(isShown("doctor-check-1-copy"));
  EXPECT_TRUE(isShown("doctor-check-1-fix"));
  expand("doctor-check-0");
  // The passing check has no command and no fix, so its button row stays hidden even when opened.
  EXPECT_FALSE(isShown("doctor-check-0-buttons"));
  press("doctor-check-1-copy");
  // Reads the clipboard from another client, so the copy must have been published and not just
  // kept inside the app.
  EXPECT_EQ(clipboardSeenByAnotherClient(), "gcloud compute instances start web-1 --zone=zone-a");
  EXPECT_EQ(snackbar(), "Command copied to clipboard");
}

// Where the widget is drawn in its window.
Gdk::Rectangle drawnPlace(Gtk::Widget& widget) {
  int x = 0, y = 0;
  // translate_coordinates to the toplevel gives the same frame as ATK_XY_WINDOW in accessibleOf();
  // the size comes from the allocation.
  widget.translate_coordinates(*widget.get_toplevel(), 0, 0, x, y);
  return Gdk::Rectangle(x, y, widget.get_allocated_width(), widget.get_allocated_height());
}

TEST_F(ConnectivityDoctorTest, AnOpenedCheckShowsAssistiveTechnologyWhatItDrawsWhereItIsDrawn) {
  const std::string last = "doctor-check-12";
  Gtk::Widget* tile = openOnLongReport();
  ASSERT_NE(tile, nullptr);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(tile->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  // The report opens on its failure, the last check; the user goes back to the start.
  const Glib::RefPtr<Gtk::Adjustment> scroll = scroller->get_vadjustment();
  // Frames are drawn before and after moving the adjustment so that layout and the accessible
  // state catch up.
  ASSERT_TRUE(ui::testing::drawFrames(*tile));
  scroll->set_value(0);
  ASSERT_TRUE(ui::testing::drawFrames(*tile));
  ASSERT_FALSE(accessibleOf(*tile).showing) << "the last check starts below the dialog's end";

  // The user scrolls to the end of the list and opens the last check.
  scroll->set_value(scroll->get_upper() - scroll->get_page_size());
  ASSERT_TRUE(ui::testing::drawFrames(*tile));
  // The first ToggleButton inside the tile is taken as its header; clicking it opens the tile the
  // way a user does.
  auto* header = dynamic_cast<Gtk::ToggleButton*>(ui::findFirst(
      *tile, [](Gtk::Widget& w) { return dynamic_cast<Gtk::ToggleButton*>(&w) != nullptr; }));
  ASSERT_NE(header, nullptr);
  header->clicked();
  ASSERT_TRUE(pumpUntil([&] { return isShown(last + "-fix"); }));
  // Then on to the new end, below the opened check's buttons.
  ASSERT_TRUE(ui::testing::drawFrames(*tile));
  // Opening the tile made the list taller, so the old end is no longer the end, and the view is
  // scrolled again.
  scroll->set_value(scroll->get_upper() - scroll->get_page_size());
  ASSERT_TRUE(ui::testing::drawFrames(*tile));

  // The extents that ATK reports for each part of the opened check must match where GTK drew it,
  // in both position and size.
  for (const char* part : {"-name", "-details", "-suggestion", "-copy", "-fix"}) {
    SCOPED_TRACE(part);
    Gtk::Widget* widget = byName(last + part);
    ASSERT_NE(widget, nullptr);
    const Accessible seen = accessibleOf(*widget);
    EXPECT_TRUE(seen.showing);
    const Gdk::Rectangle drawn = drawnPlace(*widget);
    EXPECT_EQ(seen.place.get_x(), drawn.get_x());
    EXPECT_EQ(seen.place.get_y(), drawn.get_y());
    EXPECT_EQ(seen.place.get_width(), drawn.get_width());
    EXPECT_EQ(seen.place.get_height(), drawn.get_height());
  }
  // The first checks are scrolled out of view now; the keyboard brings one back, and with it its
  // place in the accessibility tree.
  Gtk::Widget* first = byName("doctor-check-0");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(accessibleOf(*first).showing);
  Gtk::Widget* firstHeader = ui::findFirst(
      *first, [](Gtk::Widget& w) { return dynamic_cast<Gtk::ToggleButton*>(&w) != nullptr; });
  ASSERT_NE(firstHeader, nullptr);
  // Focusing a header that is out of view scrolls it back in, and ATK must then report it as
  // showing again.
  firstHeader->grab_focus();
  ASSERT_TRUE(ui::testing::drawFrames(*first));
  EXPECT_TRUE(accessibleOf(*first).showing);
}

TEST_F(ConnectivityDoctorTest, AFinishedReportOpensOnItsFirstFailureInItsOwnSection) {
  Gtk::Widget* failure = openOnLongReport();
  ASSERT_NE(failure, nullptr);
  auto* scroller =
      dynamic_cast<Gtk::ScrolledWindow*>(failure->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  // Three frames give the initial scroll to the failure time to settle before positions are read.
  ASSERT_TRUE(ui::testing::drawFrames(*failure, 3));
  int x = 0;
  int y = 0;
  ASSERT_TRUE(failure->translate_coordinates(*scroller, 0, 0, x, y));
  EXPECT_GE(y, 0);
  EXPECT_LE(y + failure->get_allocated_height(), scroller->get_allocated_height())
      << "the failure is below the view";
  EXPECT_TRUE(accessibleOf(*failure).showing);
  // The sections keep their order: the passing checks are still above it.
  int firstY = 0;
  ASSERT_TRUE(byName("doctor-check-0")->translate_coordinates(*scroller, 0, 0, x, firstY));
  // The first check is still above the failure, so sorting by category is kept while the view
  // jumps.
  EXPECT_LT(firstY, y);
  // A negative offset means the first check sits above the top of the viewport.
  EXPECT_LT(firstY, 0) << "the first checks were scrolled away";
}

TEST_F(ConnectivityDoctorTest, OpeningACheckBringsItsBodyIntoView) {
  const std::string last = "doctor-check-12";
  Gtk::Widget* tile = openOnLongReport();
  ASSERT_NE(tile, nullptr);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(tile->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  // The keyboard reaches the last check's header, which scrolls it into view, and Space opens it.
  Gtk::Widget* header = ui::findFirst(
      *tile, [](Gtk::Widget& w) { return dynamic_cast<Gtk::ToggleButton*>(&w) != nullptr; });
  ASSERT_NE(header, nullptr);
  // focusOn() reaches the header as keyboard focus does; the draw lets its scroll-into-view take
  // effect before Space is pressed.
  ASSERT_TRUE(ui::testing::focusOn(*header));
  ASSERT_TRUE(ui::testing::drawFrames(*tile));
  ui::testing::pressKey(*header, GDK_KEY_space);
  ASSERT_TRUE(pumpUntil([&] { return isShown(last + "-fix"); }));
  ASSERT_TRUE(ui::testing::drawFrames(*tile, 3));
  // Opening must also scroll the newly grown body, and not only the header, fully into view.
  expectFixButtonsInView(*scroller);
}

TEST_F(ConnectivityDoctorTest, AnOpenedCheckComesIntoViewWhileEveryFrameIsLate) {
  Gtk::Widget* tile = openOnLongReport();
  ASSERT_NE(tile, nullptr);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(tile->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  Gtk::Widget* header = ui::findFirst(
      *tile, [](Gtk::Widget& w) { return dynamic_cast<Gtk::ToggleButton*>(&w) != nullptr; });
  ASSERT_NE(header, nullptr);
  header->grab_focus();
  ASSERT_TRUE(ui::testing::drawFrames(*tile));
  {
    // While `slow` lives every frame of the tile is late, and the body must still end up in view.
    // The scope ends the slow frames before the fixture tears down.
    ui::testing::SlowFrames slow(*tile);
    // Activation takes the same path as a keyboard press on the header.
    gtk_widget_activate(header->gobj());
    ASSERT_TRUE(pumpUntil([&] { return isShown("doctor-check-12-fix"); }));
    // Four frames allow for a scroll that keeps being recomputed while frames arrive late.
    ASSERT_TRUE(ui::testing::drawFrames(*tile, 4));
    expectFixButtonsInView(*scroller);
  }
}

struct QuestionCase {
  const char* fixId;
  const char* question;
};

// Each fix id asks its own question, and an id with no question of its own falls back to the
// generic "Execute fix action" wording.
TEST_F(ConnectivityDoctorTest, EachFixAsksFirstAndCancellingCallsNothing) {
  const std::vector<QuestionCase> cases = {
      {"start_vm", "Start the VM instance \"web-1\"?"},
      {"re_authenticate", "Re-authenticate with gcloud? This will open a browser window."},
      {"open_firewall", "Execute fix action \"open_firewall\"?"},
  };
  std::vector<DoctorCheckResult> checks;
  // All three checks fail in iapNetwork, so they become tiles 0, 1 and 2 in the order of `cases`.
  for (const QuestionCase& c : cases) {
    DoctorCheckResult fixable =
        check(c.fixId, DoctorCheckCategory::iapNetwork, DoctorCheckStatus::fail);
    fixable.fixAction = c.fixId;
    checks.push_back(fixable);
  }
  core().replyValue(testing::op("runDoctor"), report(checks));
  open();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].fixId);
    const std::string tile = "doctor-check-" + std::to_string(i);
    expand(tile);
    press(tile + "-fix");
    EXPECT_EQ(textOf("dialog-title"), "Confirm Fix Action");
    EXPECT_EQ(textOf("dialog-text"), cases[i].question);
    press("dialog-cancel");
    // After a cancel the Fix button stays enabled, because no fix started.
    EXPECT_TRUE(isSensitive(tile + "-fix"));
  }
  EXPECT_EQ(core().callCount(testing::op("executeDoctorFix")), 0);
  // No fix ran, so the opening run is the only run.
  EXPECT_EQ(core().callCount(testing::op("runDoctor")), 1);
}

TEST_F(ConnectivityDoctorTest, AConfirmedFixRunsOnceSaysWhatItDidAndRunsTheChecksAgain) {
  core().replyValue(testing::op("runDoctor"), typicalReport());
  core().replyValue(testing::op("executeDoctorFix"), std::string("Instance web-1 started"));
  // Holding the fix makes its in-flight state observable before the fix answers.
  core().hold(testing::op("executeDoctorFix"));
  open();
  expand("doctor-check-1");
  press("doctor-check-1-fix");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("executeDoctorFix")) == 1; }));
  // The fix button is disabled while a fix is pending, so a second fix cannot start on top of it.
  EXPECT_FALSE(isSensitive("doctor-check-1-fix")) << "no second fix while this one runs";
  // The fix is sent its id first, then the project, the zone and the instance.
  EXPECT_EQ(texts(testing::op("executeDoctorFix"), 0, 4),
            (std::vector<std::string>{"start_vm", "alpha-project", "zone-a", "web-1"}));
  ASSERT_TRUE(core().releaseOne(testing::op("executeDoctorFix")));
  // A successful fix starts a second run.
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("runDoctor")) == 2; }));
  EXPECT_EQ(snackbar(), "Instance web-1 started");
  settle();
  // The rerun rebuilds the tiles, so tile 1 has to be opened again before its Fix button can be
  // checked.
  expand("doctor-check-1");
  EXPECT_TRUE(isSensitive("doctor-check-1-fix"));
}

TEST_F(ConnectivityDoctorTest, AFailedFixSaysSoAndRunsNothingAgain) {
  core().replyValue(testing::op("runDoctor"), typicalReport());
  // The native error code is mapped to a readable message in the snackbar.
  core().replyNativeError(testing::op("executeDoctorFix"), "PERMISSION_DENIED");
  open();
  expand("doctor-check-1");
  press("doctor-check-1-fix");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); }));
  EXPECT_EQ(snackbar(), "Fix failed: Access denied. Check your GCP permissions.");
  // A failed fix does not start a rerun, and its button is enabled again.
  EXPECT_EQ(core().callCount(testing::op("runDoctor")), 1);
  EXPECT_TRUE(isSensitive("doctor-check-1-fix"));
}

TEST_F(ConnectivityDoctorTest, TheNewestRunWinsWhateverOrderTheyEndIn) {
  DoctorReport older = typicalReport();
  older.passed = 10;
  DoctorReport newer = typicalReport();
  newer.passed = 20;
  // The opening run answers first with `older`, the fix's run then with `newer`.
  core().replyValue(testing::op("runDoctor"), typicalReport());
  core().replyValue(testing::op("runDoctor"), older);
  core().replyValue(testing::op("runDoctor"), newer);
  core().replyValue(testing::op("executeDoctorFix"), std::string("done"));
  open();
  // The hold starts after open(), so only the second and third runs stay pending.
  core().hold(testing::op("runDoctor"));
  press("doctor-run-again");
  expand("doctor-check-1");
  press("doctor-check-1-fix");
  press("dialog-confirm");
  // Three calls mean that both the Run Again run and the run started by the fix are in flight.
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("runDoctor")) == 3; }));

  // The first release answers with `older`. It is not the newest run, so it is dropped, the
  // opening counts remain and the button still says running.
  ASSERT_TRUE(core().releaseOne(testing::op("runDoctor")));
  settle();
  EXPECT_EQ(textOf("doctor-passed"), "3") << "the older run's report does not show";
  EXPECT_EQ(textOf("doctor-run-again"), "Running…");
  ASSERT_TRUE(core().releaseOne(testing::op("runDoctor")));
  // Only the newest run's report, with passed = 20, ends the running state.
  ASSERT_TRUE(pumpUntil([&] { return textOf("doctor-passed") == "20"; }));
  EXPECT_EQ(textOf("doctor-run-again"), "Run Again");
}

TEST_F(ConnectivityDoctorTest, AFailedRunShowsTheErrorWithRetryAndKeepsTheOldCounts) {
  core().replyValue(testing::op("runDoctor"), typicalReport());
  // The Run Again call fails, and the retry then gets an empty report.
  core().replyNativeError(testing::op("runDoctor"), "UNAUTHENTICATED");
  core().replyValue(testing::op("runDoctor"), report({}));
  open();
  press("doctor-run-again");
  ASSERT_TRUE(pumpUntil([&] { return isShown("doctor-error"); }));
  EXPECT_EQ(textOf("doctor-error-text"), "Error: Authentication required. Please re-login.");
  // A failed run keeps the previous report's counts and keeps export enabled.
  EXPECT_EQ(textOf("doctor-passed"), "3");
  EXPECT_TRUE(isSensitive("doctor-export"));
  press("doctor-retry");
  ASSERT_TRUE(pumpUntil([&] { return !isShown("doctor-error"); }));
  // One call each from opening, Run Again and Retry.
  EXPECT_EQ(core().callCount(testing::op("runDoctor")), 3);
}

TEST_F(ConnectivityDoctorTest, ExportWritesTheMarkdownUnderASafeNameAndCopiesItsPath) {
  const std::filesystem::path downloads = useDownloadsFolder();
  // A fixed clock makes the timestamp in the exported file name predictable.
  clock_.setNow(std::chrono::system_clock::from_time_t(1714572189) +
                std::chrono::milliseconds(123));
  core().replyValue(testing::op("runDoctor"), typicalReport());
  core().replyValue(testing::op("generateDoctorReport"), std::string("# Doctor\n"));
  // "../db" checks that the name is made safe: each of '.', '.', '/' becomes '_', so after
  // "doctor_report_" the name reads "___db", giving four underscores in a row.
  open("../db");
  press("doctor-export");
  const std::filesystem::path file = downloads / "doctor_report____db_2024-05-01T14-03-09.md";
  ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(file); })) << snackbar();
  EXPECT_EQ(torvane::fixtures::readFile(file), "# Doctor\n");
  EXPECT_EQ(snackbar(), "Report exported to: " + file.string());
  // The snackbar's Copy Path action puts the written path on the clipboard.
  press("Copy Path");
  EXPECT_EQ(clipboardSeenByAnotherClient(), file.string());
  EXPECT_EQ(core().callCount(testing::op("generateDoctorReport")), 1);
}

TEST_F(ConnectivityDoctorTest, WithoutADownloadsFolderTheReportGoesToTheDocumentsFolder) {
  const std::filesystem::path config = home_ / "config";
  const std::filesystem::path documents = home_ / "Documents";
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(documents);
  // With no Downloads folder, the documents folder is found through the XDG user-dirs file under
  // XDG_CONFIG_HOME.
  torvane::fixtures::writeFile(config / "user-dirs.dirs",
                               "XDG_DOCUMENTS_DIR=\"" + documents.string() + "\"\n");
  g_setenv("XDG_CONFIG_HOME", config.c_str(), TRUE);
  core().replyValue(testing::op("runDoctor"), typicalReport());
  core().replyValue(testing::op("generateDoctorReport"), std::string("# Doctor\n"));
  open("db");
  press("doctor-export");
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); }));
  // rfind at position 0 checks only the prefix, because the timestamp part of the name is not
  // fixed here.
  EXPECT_EQ(snackbar().rfind("Report exported to: " + documents.string() + "/doctor_report_db_", 0),
            0u)
      << snackbar();
}

TEST_F(ConnectivityDoctorTest, AFailedExportSaysSo) {
  core().replyValue(testing::op("runDoctor"), typicalReport());
  // Any fault from generateDoctorReport is reported with the "Failed to export report: " prefix.
  core().replyFault(testing::op("generateDoctorReport"), "boom");
  open();
  press("doctor-export");
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); }));
  EXPECT_EQ(snackbar().rfind("Failed to export report: ", 0), 0u) << snackbar();
}

TEST_F(ConnectivityDoctorTest, ARunThatEndsAfterTheDialogClosedChangesNothing) {
  core().replyValue(testing::op("runDoctor"), typicalReport());
  core().hold(testing::op("runDoctor"));
  open();
  // The dialog closes while its run is held, so the run's reply arrives with no screen left to
  // show it.
  press("doctor-close");
  ASSERT_TRUE(core().releaseOne(testing::op("runDoctor")));
  settle();
  // A late reply neither reopens a dialog nor posts a message.
  EXPECT_EQ(root().openDialogCount(), 0u);
  EXPECT_EQ(snackbar(), "");
}

TEST_F(ConnectivityDoctorTest, SpanishTexts) {
  // The texts and the category headings both come in the chosen language.
  useSpanish(true);
  core().replyValue(testing::op("runDoctor"), typicalReport());
  open();
  EXPECT_EQ(textOf("doctor-title"), "Diagnóstico de conectividad");
  EXPECT_EQ(textOf("doctor-run-again"), "Ejecutar de nuevo");
  EXPECT_EQ(textOf("doctor-export"), "Exportar informe");
  EXPECT_TRUE(byText("Autenticación"));
  EXPECT_TRUE(byText("Estado de la VM"));
  EXPECT_TRUE(byText("Entorno local"));
  expand("doctor-check-1");
  EXPECT_EQ(textOf("doctor-check-1-fix"), "Corregir");
  EXPECT_EQ(textOf("doctor-check-1-copy"), "Copiar comando");
}

}  // namespace
}  // namespace torvane::app::features::connectivity_doctor
