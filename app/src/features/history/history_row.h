// One entry of the connection history list.
#pragma once

#include <gtkmm/listboxrow.h>

#include <chrono>
#include <functional>

#include "app/src/state/history/connection_history_entry.h"

namespace torvane::app::features::history {

// Named "history-row-" + the instance key. A row whose instance is found in the loaded projects
// offers "Connect again" (its button, or activating the row); any other row does nothing.
class HistoryRow : public Gtk::ListBoxRow {
 public:
  HistoryRow(const state::ConnectionHistoryEntry& entry, bool found,
             std::chrono::system_clock::time_point now, std::function<void()> onConnectAgain);

  // What tapping the row does.
  void connectAgain();

 private:
  bool found_;
  std::function<void()> onConnectAgain_;
};

}  // namespace torvane::app::features::history
