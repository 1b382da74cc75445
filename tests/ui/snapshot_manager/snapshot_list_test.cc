// The snapshot manager's frame and list tab: what it shows for each state of the VM's listing,
// whose list it shows, and how each snapshot's card reads.
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "platform/ui/widget_search.h"
#include "tests/ui/snapshot_manager/snapshot_manager_fixture.h"

namespace torvane::app::features::snapshot_manager_dialog {
namespace {

// The tab's count includes the CREATING snapshot, so every listed snapshot is counted whatever its
// status.
TEST_F(SnapshotManagerTest, ListsTheVmsSnapshotsAsCardsWithTheirCount) {
  listing({snapshot("web-1-a"), snapshot("web-1-b", "CREATING")});
  open();
  EXPECT_EQ(textOf("snapshot-manager-title"), "VM Snapshots");
  // The subtitle joins the VM's name and its zone with a middle dot and two spaces on each side.
  EXPECT_EQ(textOf("snapshot-manager-subtitle"), "web-1  ·  zone-a");
  EXPECT_EQ(textOf("snapshot-tab-list"), "Snapshots (2)");
  EXPECT_EQ(textOf("snapshot-tab-create"), "Create");
  EXPECT_TRUE(isShown("snapshot-web-1-a"));
  EXPECT_TRUE(isShown("snapshot-web-1-b"));
  // listSnapshots gets project, zone and instance, in that order.
  SentArguments sent(testing::op("listSnapshots"), 0);
  EXPECT_EQ(sent.text(), "alpha-project");
  EXPECT_EQ(sent.text(), "zone-a");
  EXPECT_EQ(sent.text(), "web-1");
}

TEST_F(SnapshotManagerTest, AnEmptyListSaysSoAndRefreshListsAgain) {
  listing({});
  open();
  // With no snapshots, the tab label drops the count instead of showing "(0)".
  EXPECT_EQ(textOf("snapshot-tab-list"), "Snapshots");
  ASSERT_TRUE(isShown("snapshot-list-empty"));
  EXPECT_TRUE(byText("No snapshots for this VM"));
  // Refresh makes a second listing call: one when opening and one from the button.
  press("snapshot-list-refresh");
  EXPECT_EQ(core().callCount(testing::op("listSnapshots")), 2);
}

TEST_F(SnapshotManagerTest, AFailedListingShowsTheErrorOnceRetriesStopAndRetryListsAgain) {
  // The first listing and its ten retries fail; the one after them succeeds.
  for (int call = 0; call < 11; ++call)
    core().replyNativeError(testing::op("listSnapshots"), "PERMISSION_DENIED");
  listing({snapshot("web-1-a")});
  open();
  // While retries remain, the loading state stays up instead of the error.
  EXPECT_TRUE(isShown("snapshot-list-loading")) << "retried meanwhile";
  // Twelve 7-second steps of the fake clock, each followed by settle, give the retries time to
  // run. The test relies on this being enough for all ten to happen.
  for (int retry = 0; retry < 12; ++retry) {
    clock_.advance(std::chrono::seconds(7));
    settle();
  }
  ASSERT_TRUE(isShown("snapshot-list-error"));
  // PERMISSION_DENIED is put in the user's words, and the tab label shows no count while there is
  // no list.
  EXPECT_EQ(textOf("snapshot-list-error-text"),
            "Error: Access denied. Check your GCP permissions.");
  EXPECT_EQ(textOf("snapshot-tab-list"), "Snapshots");
  // The count is taken after the retries, so the button must add exactly one call. The queued
  // successful listing is still waiting to answer it.
  const int calls = core().callCount(testing::op("listSnapshots"));
  press("snapshot-list-retry");
  ASSERT_TRUE(pumpUntil([&] { return isShown("snapshot-web-1-a"); }));
  EXPECT_EQ(core().callCount(testing::op("listSnapshots")), calls + 1);
}

TEST_F(SnapshotManagerTest, ADialogForAnotherVmNeverShowsTheEarlierVmsList) {
  // Replies go to the calls in order.
  listing({snapshot("db-snap")});
  listing({snapshot("web-snap")});
  open("db");
  ASSERT_TRUE(isShown("snapshot-db-snap"));
  // cancelAllDialogs closes db's dialog before the second one opens.
  root().cancelAllDialogs();
  settle();

  // With the listing held, the web-1 dialog is seen before its own answer comes. It must show
  // loading, not db's earlier cards or count.
  core().hold(testing::op("listSnapshots"));
  open("web-1");
  EXPECT_TRUE(isShown("snapshot-list-loading"));
  EXPECT_FALSE(isShown("snapshot-db-snap"));
  EXPECT_EQ(textOf("snapshot-tab-list"), "Snapshots");

  // When the held call returns, it gets the second queued reply, web-snap.
  ASSERT_TRUE(core().releaseOne(testing::op("listSnapshots")));
  ASSERT_TRUE(pumpUntil([&] { return isShown("snapshot-web-snap"); }));
  EXPECT_EQ(textOf("snapshot-tab-list"), "Snapshots (1)");
}

// Closing the dialog leaves web-1 as the provider's selected VM.
TEST_F(SnapshotManagerTest, ClosingLeavesTheHolderWithItsVm) {
  listing({snapshot("web-1-a")});
  open();
  press("snapshot-manager-close");
  EXPECT_EQ(root().openDialogCount(), 0u);
  ASSERT_TRUE(snapshots().selectedVm().has_value());
  EXPECT_EQ(snapshots().selectedVm()->name, "web-1");
}

// One card's expectations: the status text, whether Restore and Delete are sensitive, and the
// style class of the chip.
struct CardCase {
  const char* status;
  bool restore;
  bool remove;
  const char* chipClass;
};

TEST_F(SnapshotManagerTest, TheStatusDecidesTheButtonsAndTheChipsColour) {
  // Only the exact text "READY" enables Restore. Lowercase "ready" is handled like the unknown
  // UPLOADING, with a grey chip and only Delete. CREATING disables both buttons.
  const std::vector<CardCase> cases = {
      {"READY", true, true, "tone-success"},  {"CREATING", false, false, "tone-warning"},
      {"FAILED", false, true, "tone-error"},  {"ready", false, true, "hue-grey"},
      {"UPLOADING", false, true, "hue-grey"},
  };
  std::vector<GcpSnapshot> listed;
  for (const CardCase& c : cases)
    listed.push_back(snapshot(std::string("s-") + c.status, c.status));
  listing(listed);
  open();
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.status);
    const std::string card = std::string("snapshot-s-") + c.status;
    EXPECT_EQ(textOf(card + "-status"), c.status);
    EXPECT_EQ(isSensitive(card + "-restore"), c.restore);
    EXPECT_EQ(isSensitive(card + "-delete"), c.remove);
    Gtk::Widget* chip = byName(card + "-status");
    ASSERT_NE(chip, nullptr);
    // Every chip carries "tinted" next to its tone or hue class.
    EXPECT_TRUE(chip->get_style_context()->has_class("tinted"));
    EXPECT_TRUE(chip->get_style_context()->has_class(c.chipClass));
  }
  // A Delete that cannot be pressed does not keep the red of one that can.
  const auto labelColour = [&](const std::string& button) {
    // A missing button or label gives a default RGBA, not a crash.
    Gtk::Widget* shown = byName(button);
    Gtk::Widget* label =
        shown == nullptr ? nullptr : ui::findFirst(*shown, [](Gtk::Widget& widget) {
          return dynamic_cast<Gtk::Label*>(&widget) != nullptr;
        });
    return label == nullptr ? Gdk::RGBA()
                            : label->get_style_context()->get_color(label->get_state_flags());
  };
  // CREATING's Delete cannot be pressed and loses the red. FAILED's Delete can be pressed and
  // keeps the same colour as READY's.
  EXPECT_NE(labelColour("snapshot-s-CREATING-delete"), labelColour("snapshot-s-READY-delete"));
  EXPECT_EQ(labelColour("snapshot-s-FAILED-delete"), labelColour("snapshot-s-READY-delete"));
}

TEST_F(SnapshotManagerTest, ACardShowsItsFactsAndOnlyTheOnesItHas) {
  GcpSnapshot full = snapshot("full");
  // 1610612736 bytes is 1.5 × 1024³, shown as "1.50 GB": 1024-based units with two decimals.
  full.storageBytes = 1610612736;
  full.description = "before the upgrade";
  GcpSnapshot bare = snapshot("bare");
  // An empty timestamp shows a dash. The stored size and description, which are not set here, lose
  // their rows.
  bare.creationTimestamp = "";
  listing({full, bare});
  open();
  EXPECT_EQ(textOf("snapshot-full-name"), "full");
  // The -08:00 offset is applied, so 07:08 shows as 15:08, and the seconds and fraction are
  // dropped.
  EXPECT_EQ(textOf("snapshot-full-created"), "Created: 2024-03-05  15:08");
  EXPECT_EQ(textOf("snapshot-full-disk"), "Disk: 10 GB");
  EXPECT_EQ(textOf("snapshot-full-stored"), "Stored: 1.50 GB");
  EXPECT_EQ(textOf("snapshot-full-source"), "Source: web-1");
  EXPECT_EQ(textOf("snapshot-full-description"), "before the upgrade");
  EXPECT_EQ(textOf("snapshot-bare-created"), "Created: —");
  EXPECT_FALSE(isShown("snapshot-bare-stored"));
  EXPECT_FALSE(isShown("snapshot-bare-description"));
}

TEST_F(SnapshotManagerTest, SpanishTexts) {
  useSpanish(true);
  GcpSnapshot stored = snapshot("web-1-a");
  // 2048 bytes stays in bytes, "2048 B", rather than being turned into a larger unit.
  stored.storageBytes = 2048;
  listing({stored});
  open();
  EXPECT_EQ(textOf("snapshot-manager-title"), "Snapshots de VM");
  // The count in the tab label keeps the same form in Spanish.
  EXPECT_EQ(textOf("snapshot-tab-list"), "Snapshots (1)");
  EXPECT_EQ(textOf("snapshot-tab-create"), "Crear");
  EXPECT_EQ(textOf("snapshot-web-1-a-created"), "Creado: 2024-03-05  15:08");
  EXPECT_EQ(textOf("snapshot-web-1-a-disk"), "Disco: 10 GB");
  EXPECT_EQ(textOf("snapshot-web-1-a-stored"), "Almacenado: 2048 B");
  EXPECT_EQ(textOf("snapshot-web-1-a-source"), "Origen: web-1");
  EXPECT_EQ(textOf("snapshot-web-1-a-restore"), "Restaurar disco");
  EXPECT_EQ(textOf("snapshot-web-1-a-delete"), "Eliminar");
  EXPECT_EQ(textOf("snapshot-list-refresh"), "Actualizar");
}

}  // namespace
}  // namespace torvane::app::features::snapshot_manager_dialog
