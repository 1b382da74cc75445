// The connection history dialog over an empty screen, with a history and loaded projects that
// each test writes.
#pragma once

#include <gtkmm/label.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/src/state/history/connection_history_entry.h"
#include "tests/fixtures/screen_harness/screen_test.h"

namespace torvane::app::features::history {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

GcpInstance instance(const std::string& name, const std::string& zone = "us-central1-a");

class HistoryDialogTest : public testing::ScreenTest {
 public:
  // Holds the history and the projects from the start, as the dashboard does.
  HistoryDialogTest();

  // The three ways the dialog goes away: its Close button, Escape, and code.
  void closeWithButton();
  void closeWithEscape();
  void closeFromCode();

 protected:
  // An entry made `age` before the container's clock's now.
  state::ConnectionHistoryEntry entry(const std::string& name, const std::string& type = "ssh",
                                      std::chrono::system_clock::duration age = minutes(5),
                                      const std::string& projectId = "alpha-project",
                                      const std::string& zone = "us-central1-a");
  // Makes the history hold `entries`, in this order.
  void remember(const std::vector<state::ConnectionHistoryEntry>& entries);

  void openDialog();
  bool dialogShown() { return byName("connection-history-dialog") != nullptr; }
  std::vector<state::ConnectionHistoryEntry> history();
  // The key of the selected instance, or empty.
  std::string selectedKey();
  // The texts of the labels inside the named widget, in drawing order.
  std::vector<std::string> textsIn(const std::string& name);

 private:
  Gtk::Label screen_{"dashboard"};
  std::vector<torvane::state::Subscription> held_;
};

}  // namespace torvane::app::features::history
