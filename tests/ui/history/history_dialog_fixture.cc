/*
 * Implements the history dialog fixture that the history tests share. The constructor subscribes
 * to the history and project providers so that both stay watched for the whole test. Entries are
 * built relative to the fixture's clock and seeded through the history notifier, the dialog is
 * opened over a plain label standing for the screen, and helpers read back the history, the
 * selected instance key and the label texts. Tests seed history and projects before calling
 * openDialog, and every helper that changes the UI settles before returning.
 */
#include "tests/ui/history/history_dialog_fixture.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "app/src/features/history/connection_history_dialog.h"
#include "app/src/state/history/connection_history_notifier.h"
#include "app/src/state/instances/multi_project_selected_instance_provider.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::app::features::history {

// Only name, zone and a RUNNING status are set; every other field keeps its default.
GcpInstance instance(const std::string& name, const std::string& zone) {
  GcpInstance record;
  record.name = name;
  record.zone = zone;
  record.status = "RUNNING";
  return record;
}

HistoryDialogTest::HistoryDialogTest() {
  // The callbacks do nothing; what matters is that the returned subscriptions stay in held_ until
  // the fixture is destroyed.
  held_.push_back(container().watch(state::connectionHistoryProvider,
                                    [](const std::vector<state::ConnectionHistoryEntry>&) {}));
  held_.push_back(
      container().watch(state::multiProjectProvider, [](const state::MultiProjectState&) {}));
  // Lets the providers' first work finish before any test body runs.
  settle();
}

void HistoryDialogTest::closeWithButton() {
  press("close-button");
}

void HistoryDialogTest::closeWithEscape() {
  // Escape goes to the dialog widget itself, so the dialog must be shown or the dereference fails.
  ui::testing::pressKey(*byName("connection-history-dialog"), GDK_KEY_Escape);
  settle();
}

void HistoryDialogTest::closeFromCode() {
  // Goes through the root's dialog stack, so it also dismisses any confirmation dialog opened on
  // top of the history dialog.
  root().cancelAllDialogs();
  settle();
}

state::ConnectionHistoryEntry HistoryDialogTest::entry(const std::string& name,
                                                       const std::string& type,
                                                       std::chrono::system_clock::duration age,
                                                       const std::string& projectId,
                                                       const std::string& zone) {
  state::ConnectionHistoryEntry made;
  made.instanceName = name;
  made.projectId = projectId;
  made.zone = zone;
  made.connectionType = type;
  // Age is subtracted from the fake clock's current time, so minutes(5) gives a row that reads "5m
  // ago" as long as the clock is not moved.
  made.timestamp = clock_.now() - age;
  return made;
}

void HistoryDialogTest::remember(const std::vector<state::ConnectionHistoryEntry>& entries) {
  // Each new entry goes on top.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    torvane::testing::awaitFuture(
        container().notifier(state::connectionHistoryProvider).addEntry(*it))
        .value();
  }
  settle();
}

void HistoryDialogTest::openDialog() {
  // The screen is shown first so the dialog has something to open over.
  show(screen_);
  showConnectionHistoryDialog(context());
  settle();
}

std::vector<state::ConnectionHistoryEntry> HistoryDialogTest::history() {
  return container().read(state::connectionHistoryProvider);
}

std::string HistoryDialogTest::selectedKey() {
  const auto selected = container().read(state::multiProjectSelectedInstanceProvider);
  // In these tests the key has the form "alpha-project:us-central1-a:web-1"; with no selection the
  // result is empty.
  return selected ? selected->uniqueKey() : "";
}

std::vector<std::string> HistoryDialogTest::textsIn(const std::string& name) {
  std::vector<std::string> texts;
  Gtk::Widget* area = byName(name);
  // A missing widget gives an empty list, so comparisons fail as mismatches instead of crashing.
  if (area == nullptr) return texts;
  for (Gtk::Widget* label : ui::findAll(
           *area, [](Gtk::Widget& w) { return dynamic_cast<Gtk::Label*>(&w) != nullptr; })) {
    texts.push_back(ui::textOf(*label));
  }
  return texts;
}

}  // namespace torvane::app::features::history
