// A card's actions: deleting after a confirmation, and restoring a snapshot as a new disk with the
// commands that swap it in. Neither can be started twice at once.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <string>
#include <vector>

#include "tests/ui/snapshot_manager/snapshot_manager_fixture.h"

namespace torvane::app::features::snapshot_manager_dialog {
namespace {

// Opens the manager with one ready snapshot, web-1-a, the clock pinned, and web-1 named as the
// boot disk, so each test begins with that card shown.
class SnapshotActionsTest : public SnapshotManagerTest {
 protected:
  // The two listing calls must stay in this order, because replies go to calls in order. The first
  // answers the opening listing. The empty one answers the reload after a deletion and stays for
  // any later call.
  void SetUp() override {
    // 2026-01-02T03:04:05 local time.
    clock_.setNow(std::chrono::system_clock::from_time_t(1767323045));
    listing({snapshot("web-1-a")});
    // What a listing after a deletion finds.
    listing({});
    // The snapshots are of the boot disk.
    core().replyValue(testing::op("getBootDiskName"), std::string("web-1"));
    // open() returns only after the first listing was made and the loop has settled.
    open();
  }

  // Null unless the restore dialog is shown and its named widget is an Entry, so tests open the
  // restore dialog before using it.
  Gtk::Entry* diskNameField() { return dynamic_cast<Gtk::Entry*>(byName("restore-disk-name")); }
};

// The delete button is sensitive again after Cancel, so the card can still start an action.
TEST_F(SnapshotActionsTest, CancellingTheDeletionDeletesNothing) {
  // A reply is ready, so a count of zero below shows that no call was made, not that a call went
  // unanswered.
  core().replyUnit(testing::op("deleteSnapshot"));
  press("snapshot-web-1-a-delete");
  ASSERT_TRUE(isShown("delete-snapshot-dialog"));
  EXPECT_EQ(textOf("delete-snapshot-name"), "web-1-a");
  press("dialog-cancel");
  EXPECT_EQ(core().callCount(testing::op("deleteSnapshot")), 0);
  EXPECT_EQ(snackbar(), "");
  EXPECT_TRUE(isSensitive("snapshot-web-1-a-delete"));
}

TEST_F(SnapshotActionsTest, AConfirmedDeletionDeletesListsAgainAndSaysSo) {
  core().replyUnit(testing::op("deleteSnapshot"));
  // hold keeps the call from returning until releaseOne, so the test can look at the card while
  // the deletion runs.
  core().hold(testing::op("deleteSnapshot"));
  press("snapshot-web-1-a-delete");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("deleteSnapshot")) == 1; }));
  // While it runs, neither button of the card can start another action.
  EXPECT_FALSE(isSensitive("snapshot-web-1-a-delete"));
  EXPECT_FALSE(isSensitive("snapshot-web-1-a-restore"));

  ASSERT_TRUE(core().releaseOne(testing::op("deleteSnapshot")));
  // Once released, the deletion ends and the list is read again. The queued empty listing then
  // brings up the empty state.
  ASSERT_TRUE(pumpUntil([&] { return isShown("snapshot-list-empty"); }));
  EXPECT_EQ(snackbar(), "Snapshot \"web-1-a\" deleted.");
  // Reads the first deleteSnapshot call's arguments in wire order: the project first, then the
  // snapshot's name.
  SentArguments sent(testing::op("deleteSnapshot"), 0);
  EXPECT_EQ(sent.text(), "alpha-project");
  EXPECT_EQ(sent.text(), "web-1-a");
  // One listing when the dialog opened and one after the deletion.
  EXPECT_EQ(core().callCount(testing::op("listSnapshots")), 2);
}

// The NOT_FOUND code is put in the user's words, the list is not read again (the count stays at
// 1), and the card's Delete is usable again.
TEST_F(SnapshotActionsTest, AFailedDeletionOnlySaysSo) {
  core().replyNativeError(testing::op("deleteSnapshot"), "NOT_FOUND");
  press("snapshot-web-1-a-delete");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); }));
  EXPECT_EQ(snackbar(), "Error deleting: Resource not found.");
  EXPECT_EQ(core().callCount(testing::op("listSnapshots")), 1);
  EXPECT_TRUE(isSensitive("snapshot-web-1-a-delete"));
}

// The offered name is the snapshot's source disk web-1, then "-restore", then the pinned clock's
// date and time as digits.
TEST_F(SnapshotActionsTest, RestoreOffersANameFromTheSourceDiskAndTheTime) {
  press("snapshot-web-1-a-restore");
  ASSERT_NE(diskNameField(), nullptr);
  EXPECT_EQ(diskNameField()->get_text(), "web-1-restore-20260102-030405");
  // 29 is the offered name's length: 5 for "web-1", 8 for "-restore", 9 for the date part and 7
  // for the time part.
  EXPECT_EQ(textOf("restore-disk-name-counter"), "29/63");
  EXPECT_TRUE(byText("A new disk will be created from snapshot \"web-1-a\"."));
  // Cancelling sends no call, shows no progress and frees the card's Restore again.
  press("restore-cancel");
  EXPECT_EQ(core().callCount(testing::op("createDiskFromSnapshot")), 0);
  EXPECT_FALSE(isShown("disk-progress-dialog"));
  EXPECT_TRUE(isSensitive("snapshot-web-1-a-restore"));
}

// Each name is rejected before any call and the message names the rule it breaks. "   " gets "Name
// is required", so blanks are trimmed before the check. "--quiet" fails the first-letter rule, so
// a name that reads like a command-line flag never reaches the call or the script.
TEST_F(SnapshotActionsTest, ANameThatBreaksTheRuleKeepsTheDialogOpenAndCallsNothing) {
  core().replyUnit(testing::op("createDiskFromSnapshot"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--quiet", "Must start with a lowercase letter"},
      {"   ", "Name is required"},
      {"Disk", "Must start with a lowercase letter"},
      {"disk_1", "Only lowercase letters, digits and hyphens"},
      {"disk-", "Cannot end with a hyphen"},
  };
  press("snapshot-web-1-a-restore");
  // A rejection leaves the dialog open, so the same field takes the next case.
  for (const auto& [name, message] : cases) {
    diskNameField()->set_text(name);
    press("restore-create");
    EXPECT_EQ(textOf("restore-disk-name-message"), message) << name;
    EXPECT_TRUE(isShown("restore-dialog"));
  }
  EXPECT_EQ(core().callCount(testing::op("createDiskFromSnapshot")), 0);
}

TEST_F(SnapshotActionsTest, ARestoredDiskComesWithTheCommandsThatStopTheVmFirst) {
  core().replyUnit(testing::op("createDiskFromSnapshot"));
  core().hold(testing::op("createDiskFromSnapshot"));
  press("snapshot-web-1-a-restore");
  // The spaces around the name are trimmed: the call and the script below both use
  // "web-1-restored".
  diskNameField()->set_text("  web-1-restored ");
  // Enter is the dialog's default action.
  diskNameField()->activate();
  // settle runs the activation, and the held call keeps the progress dialog up so it can be
  // checked.
  settle();
  ASSERT_TRUE(isShown("disk-progress-dialog"));
  EXPECT_FALSE(isSensitive("snapshot-web-1-a-restore"));
  ASSERT_TRUE(core().releaseOne(testing::op("createDiskFromSnapshot")));
  ASSERT_TRUE(pumpUntil([&] { return isShown("restore-commands-dialog"); }));
  EXPECT_FALSE(isShown("disk-progress-dialog"));

  // createDiskFromSnapshot gets, in wire order: project, zone, snapshot name and the trimmed new
  // disk name.
  SentArguments sent(testing::op("createDiskFromSnapshot"), 0);
  EXPECT_EQ(sent.text(), "alpha-project");
  EXPECT_EQ(sent.text(), "zone-a");
  EXPECT_EQ(sent.text(), "web-1-a");
  EXPECT_EQ(sent.text(), "web-1-restored");
  EXPECT_TRUE(byText("Disk \"web-1-restored\" created in zone-a."));
  const std::string script = textOf("restore-script");
  // rfind(text, 0) == 0 is a starts-with test: the script opens with the step that stops the
  // instance.
  EXPECT_EQ(
      script.rfind("# 1. Stop the instance\n"
                   "gcloud compute instances stop web-1 --zone=zone-a --project=alpha-project\n",
                   0),
      0u);
  // The attach step names the new disk and marks it with --boot.
  EXPECT_NE(script.find("  --disk=web-1-restored --zone=zone-a --project=alpha-project --boot"),
            std::string::npos);
  // The deletion of the old disk appears only as a shell comment line, so running the pasted
  // script leaves the old disk in place.
  EXPECT_NE(
      script.find(
          "\n# gcloud compute disks delete web-1 --zone=zone-a --project=alpha-project --quiet"),
      std::string::npos);
  EXPECT_EQ(core().callCount(testing::op("listSnapshots")), 1) << "a restore lists nothing again";
  // Once the commands are shown, the card's Restore can be pressed again.
  EXPECT_TRUE(isSensitive("snapshot-web-1-a-restore"));
}

TEST_F(SnapshotActionsTest, ADiskWhoseRoleCannotBeReadIsTakenForTheBootDiskAndTheScriptSaysSo) {
  // The fixture's "web-1" reply is cleared first, so the NOT_FOUND error is what the boot-disk
  // query gets.
  core().clearReplies(testing::op("getBootDiskName"));
  core().replyNativeError(testing::op("getBootDiskName"), "NOT_FOUND");
  core().replyUnit(testing::op("createDiskFromSnapshot"));
  press("snapshot-web-1-a-restore");
  press("restore-create");
  ASSERT_TRUE(pumpUntil([&] { return isShown("restore-commands-dialog"); }));
  const std::string script = textOf("restore-script");
  // The script opens with a warning line, yet still detaches the current boot disk, treating the
  // snapshot's disk as the boot disk.
  EXPECT_EQ(script.rfind("# The VM's boot disk could not be read: these commands take the "
                         "snapshot's disk for it.\n",
                         0),
            0u);
  EXPECT_NE(script.find("# 2. Detach the current boot disk"), std::string::npos);
  // The third argument is web-1, which here is both the VM's name and the snapshot's source disk.
  SentArguments sent(testing::op("getBootDiskName"), 0);
  EXPECT_EQ(sent.text(), "alpha-project");
  EXPECT_EQ(sent.text(), "zone-a");
  EXPECT_EQ(sent.text(), "web-1");
}

TEST_F(SnapshotActionsTest, CopyCommandsPutsTheWholeScriptOnTheClipboardAndStaysOpen) {
  core().replyUnit(testing::op("createDiskFromSnapshot"));
  press("snapshot-web-1-a-restore");
  press("restore-create");
  ASSERT_TRUE(pumpUntil([&] { return isShown("restore-commands-dialog"); }));
  const std::string script = textOf("restore-script");
  // Copying twice shows that Copy neither closes the dialog nor works only once.
  for (int copy = 0; copy < 2; ++copy) {
    press("restore-copy");
    EXPECT_EQ(clipboardSeenByAnotherClient(), script);
    EXPECT_EQ(snackbar(), "Commands copied to clipboard");
    EXPECT_TRUE(isShown("restore-commands-dialog"));
  }
  // Only Close dismisses the commands dialog.
  press("restore-close");
  EXPECT_FALSE(isShown("restore-commands-dialog"));
}

TEST_F(SnapshotActionsTest, AFailedDiskCreationClosesTheProgressAndSaysSo) {
  core().replyNativeError(testing::op("createDiskFromSnapshot"), "QUOTA_EXCEEDED");
  press("snapshot-web-1-a-restore");
  press("restore-create");
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); }));
  // QUOTA_EXCEEDED is shown as the raw code, unlike NOT_FOUND for a deletion, which is put in
  // words.
  EXPECT_EQ(snackbar(), "Error creating disk: QUOTA_EXCEEDED");
  EXPECT_FALSE(isShown("disk-progress-dialog"));
  EXPECT_FALSE(isShown("restore-commands-dialog"));
}

// The manager is closed while the disk creation is held. When the call finishes later, its result
// is dropped.
TEST_F(SnapshotActionsTest, ADiskCreatedAfterTheDialogClosedShowsNothing) {
  core().replyUnit(testing::op("createDiskFromSnapshot"));
  core().hold(testing::op("createDiskFromSnapshot"));
  press("snapshot-web-1-a-restore");
  press("restore-create");
  ASSERT_TRUE(
      pumpUntil([&] { return core().callCount(testing::op("createDiskFromSnapshot")) == 1; }));
  press("snapshot-manager-close");
  ASSERT_TRUE(core().releaseOne(testing::op("createDiskFromSnapshot")));
  settle();
  // Neither the progress dialog nor the commands dialog is left open.
  EXPECT_EQ(root().openDialogCount(), 0u);
  EXPECT_EQ(snackbar(), "");
}

}  // namespace
}  // namespace torvane::app::features::snapshot_manager_dialog
