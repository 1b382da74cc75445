// One snapshot in the snapshot manager's list: its name and status, when and from what it was
// made, and the buttons that restore or delete it.
#pragma once

#include <gtkmm/box.h>

#include <functional>

#include "app/src/bridge/api/snapshots.h"

namespace torvane::app::features::snapshot_manager_dialog {

class SnapshotCard : public Gtk::Box {
 public:
  // While `busy` (an action of this card runs), both buttons are insensitive.
  SnapshotCard(const GcpSnapshot& snapshot, bool busy, std::function<void()> onRestore,
               std::function<void()> onDelete);
};

}  // namespace torvane::app::features::snapshot_manager_dialog
