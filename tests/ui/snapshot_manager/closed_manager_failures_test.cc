// A snapshot action the cloud refuses after the user closed "VM Snapshots" is still told on the
// window, in words with the cloud's text under Details, as it is while the manager is open.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/notebook.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/ui/snapshot_manager/snapshot_manager_fixture.h"

namespace torvane::app::features::snapshot_manager_dialog {
namespace {

// The cloud tool's raw refusal, which the window must show cleaned up in the message and whole
// under Details.
constexpr char kRefused[] =
    "ERROR: (gcloud.compute.snapshots.delete) Could not fetch resource:\n - Required "
    "'compute.snapshots.delete' permission for 'projects/alpha-project/global/snapshots/web-1-a'";

// Declared ahead so ClosedCase's start function can take a reference to it.
class ClosedManagerFailures;

// One snapshot action: the core operation it calls, how the user starts it, and the message prefix
// it is told with.
struct ClosedCase {
  const char* name;
  const char* operation;
  // Starts the action as the user does, with the manager open.
  std::function<void(ClosedManagerFailures&)> start;
  const char* told;
};

// Names the case in test output instead of dumping the struct, which holds a std::function.
void PrintTo(const ClosedCase& c, std::ostream* out) {
  *out << c.name;
}

// The using declarations make the fixture's protected helpers public, so the start lambdas can
// call them.
class ClosedManagerFailures : public SnapshotManagerTest,
                              public ::testing::WithParamInterface<ClosedCase> {
 public:
  using SnapshotManagerTest::byName;
  using SnapshotManagerTest::press;
  using SnapshotManagerTest::settle;

 protected:
  // A fixed clock, one listed snapshot and a boot disk answer come first, then the manager is
  // opened, so each case starts with its buttons in place.
  void SetUp() override {
    clock_.setNow(std::chrono::system_clock::from_time_t(1767323045));
    listing({snapshot("web-1-a")});
    core().replyValue(testing::op("getBootDiskName"), std::string("web-1"));
    open();
  }
};

// The operation is made to fail and held. It is released only after the manager is closed, so the
// refusal arrives with no manager open. The told text is the prefix plus the refusal, with its
// leading error tag, the line break and the dash removed.
TEST_P(ClosedManagerFailures, AreToldOnTheWindowWithTheCloudsText) {
  const std::string operation = GetParam().operation;
  core().replyNativeError(testing::op(operation), kRefused);
  core().hold(testing::op(operation));
  GetParam().start(*this);
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op(operation)) == 1; }));
  press("snapshot-manager-close");
  settle();
  ASSERT_EQ(byName("snapshot-manager-close"), nullptr) << "the manager is closed";

  ASSERT_TRUE(core().releaseOne(testing::op(operation)));
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); })) << "nothing was said";
  EXPECT_EQ(snackbar(), std::string(GetParam().told) +
                            "Could not fetch resource: Required 'compute.snapshots.delete' "
                            "permission for 'projects/alpha-project/global/snapshots/web-1-a'");
  press("Details");
  ASSERT_TRUE(pumpUntil([&] { return isShown("failure-details"); }));
  EXPECT_EQ(textOf("failure-text"), kRefused);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ClosedManagerFailures,
    ::testing::Values(
        ClosedCase{"Delete", "deleteSnapshot",
                   [](ClosedManagerFailures& t) {
                     t.press("snapshot-web-1-a-delete");
                     t.press("dialog-confirm");
                   },
                   "Error deleting: "},
        ClosedCase{"Restore", "createDiskFromSnapshot",
                   [](ClosedManagerFailures& t) {
                     t.press("snapshot-web-1-a-restore");
                     t.press("restore-create");
                   },
                   "Error creating disk: "},
        ClosedCase{"Create", "createSnapshot",
                   [](ClosedManagerFailures& t) {
                     // Page 1 is the create tab; settle lets it build before the press.
                     dynamic_cast<Gtk::Notebook*>(t.byName("snapshot-tabs"))->set_current_page(1);
                     t.settle();
                     t.press("create-snapshot");
                   },
                   "Error creating snapshot: "}),
    [](const ::testing::TestParamInfo<ClosedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace torvane::app::features::snapshot_manager_dialog
