// Opens the snapshot manager for web-1 over the fake native core.
#pragma once

#include <string>
#include <vector>

#include "app/src/features/snapshot_manager_dialog/snapshot_manager_dialog.h"
#include "app/src/state/snapshots/snapshot_notifier.h"
#include "tests/ui/tools_support/tool_screen_test.h"

namespace torvane::app::features::snapshot_manager_dialog {

inline GcpSnapshot snapshot(std::string name, std::string status = "READY") {
  GcpSnapshot value;
  value.name = std::move(name);
  value.status = std::move(status);
  value.creationTimestamp = "2024-03-05T07:08:09.123-08:00";
  value.sourceDisk = "web-1";
  value.diskSizeGb = 10;
  return value;
}

class SnapshotManagerTest : public ToolScreenTest {
 protected:
  SnapshotManagerTest() { show(page_); }

  // The reply to the next listing not programmed yet; replies go to the calls in order, and the
  // last one stays for later calls.
  void listing(const std::vector<GcpSnapshot>& snapshots) {
    core().replyValue(testing::op("listSnapshots"), wire::makeList(snapshots));
  }

  // Opens the dialog and lets its first listing end.
  void open(const std::string& instance = "web-1") {
    const int before = core().callCount(testing::op("listSnapshots"));
    async::spawn(showSnapshotManager(context(), {"alpha-project", "zone-a", instance}));
    ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("listSnapshots")) > before; }))
        << "the dialog never listed the VM's snapshots";
    settle();
  }

  state::SnapshotNotifier& snapshots() { return container().notifier(state::snapshotProvider); }

  Gtk::Box page_;
};

}  // namespace torvane::app::features::snapshot_manager_dialog
