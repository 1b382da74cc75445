// The create tab: its default name, the boot disk lookup that holds the button back, the name
// rule, and what a creation sends and leaves behind.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/notebook.h>
#include <gtkmm/textview.h>

#include <string>
#include <vector>

#include "tests/ui/snapshot_manager/snapshot_manager_fixture.h"

namespace torvane::app::features::snapshot_manager_dialog {
namespace {

// Every test starts from a fixed clock and an empty listing. The boot disk answer is set per test
// before the tab opens.
class CreateSnapshotTabTest : public SnapshotManagerTest {
 protected:
  void SetUp() override {
    clock_.setNow(std::chrono::system_clock::from_time_t(1767323045));
    listing({});
  }

  // Page index 1 is the create tab. settle runs pending work so its widgets exist before the test
  // looks them up.
  void openCreateTab(const std::string& instance = "web-1") {
    open(instance);
    auto* tabs = dynamic_cast<Gtk::Notebook*>(byName("snapshot-tabs"));
    ASSERT_NE(tabs, nullptr);
    tabs->set_current_page(1);
    settle();
  }

  Gtk::Entry* nameField() { return dynamic_cast<Gtk::Entry*>(byName("snapshot-name")); }
  // Writes through the text view's buffer, as typing would.
  void describe(const std::string& text) {
    dynamic_cast<Gtk::TextView*>(byName("snapshot-description"))->get_buffer()->set_text(text);
  }
};

// While the lookup is held, the detecting text shows and the button is insensitive. The offered
// name is the instance name plus the clock's stamp. After release, the disk name shows and the
// button is enabled, and the lookup's arguments are read in order: project, zone, instance.
TEST_F(CreateSnapshotTabTest, OffersANameAndHoldsTheButtonUntilTheBootDiskIsKnown) {
  core().replyValue(testing::op("getBootDiskName"), std::string("web-1-boot"));
  core().hold(testing::op("getBootDiskName"));
  openCreateTab();
  ASSERT_NE(nameField(), nullptr);
  EXPECT_EQ(nameField()->get_text(), "web-1-20260102-030405");
  EXPECT_TRUE(byText("Detecting boot disk…"));
  EXPECT_FALSE(isSensitive("create-snapshot"));

  ASSERT_TRUE(core().releaseOne(testing::op("getBootDiskName")));
  ASSERT_TRUE(pumpUntil([&] { return isShown("boot-disk-name"); }));
  EXPECT_EQ(textOf("boot-disk-name"), "web-1-boot");
  EXPECT_TRUE(isSensitive("create-snapshot"));
  SentArguments sent(testing::op("getBootDiskName"), 0);
  EXPECT_EQ(sent.text(), "alpha-project");
  EXPECT_EQ(sent.text(), "zone-a");
  EXPECT_EQ(sent.text(), "web-1");
}

// A 31-character instance name is cut to 30 characters before the stamp is appended.
TEST_F(CreateSnapshotTabTest, ALongInstanceNameGivesOnlyItsFirstThirtyCharacters) {
  core().replyValue(testing::op("getBootDiskName"), std::string("boot"));
  const std::string name(31, 'v');
  openCreateTab(name);
  EXPECT_EQ(nameField()->get_text(), std::string(30, 'v') + "-20260102-030405");
}

// The first answer queued is the error and the second is the name, so the retry succeeds. A failed
// lookup leaves the button usable.
TEST_F(CreateSnapshotTabTest, AFailedLookupSaysWhyOffersRetryAndNoLongerHoldsTheButton) {
  core().replyNativeError(testing::op("getBootDiskName"), "NOT_FOUND");
  core().replyValue(testing::op("getBootDiskName"), std::string("web-1-boot"));
  openCreateTab();
  ASSERT_TRUE(pumpUntil([&] { return isShown("boot-disk-error"); }));
  EXPECT_EQ(textOf("boot-disk-error"), "Could not detect boot disk: Resource not found.");
  EXPECT_TRUE(isSensitive("create-snapshot"));
  press("boot-disk-retry");
  ASSERT_TRUE(pumpUntil([&] { return isShown("boot-disk-name"); }));
  EXPECT_EQ(core().callCount(testing::op("getBootDiskName")), 2);
}

// Each invalid name shows its rule on press, and none of them leads to a createSnapshot call. A
// leading space fails the start rule. A name that both starts with a digit and ends with a hyphen
// reports the start rule.
TEST_F(CreateSnapshotTabTest, TheNameRuleIsCheckedWhenCreatingAndBlocksTheCall) {
  core().replyValue(testing::op("getBootDiskName"), std::string("boot"));
  core().replyUnit(testing::op("createSnapshot"));
  openCreateTab();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "Name is required"},
      {" snap", "Must start with a lowercase letter"},
      {"9snap-", "Must start with a lowercase letter"},
      {"snapShot", "Only lowercase letters, digits and hyphens"},
      {"snap shot", "Only lowercase letters, digits and hyphens"},
      {"snap-", "Cannot end with a hyphen"},
  };
  for (const auto& [name, message] : cases) {
    nameField()->set_text(name);
    press("create-snapshot");
    EXPECT_EQ(textOf("snapshot-name-message"), message) << '"' << name << '"';
  }
  EXPECT_EQ(core().callCount(testing::op("createSnapshot")), 0);
}

// A held creation shows the progress row and locks the button and the name field. The clock moves
// 60 seconds before release, so the fresh name's stamp moves from 030405 to 030505. A spaces-only
// description is sent empty, the listing is fetched a second time, and the counter resets.
TEST_F(CreateSnapshotTabTest, ACreationSendsTheTrimmedTextsListsAgainAndStartsAfresh) {
  core().replyValue(testing::op("getBootDiskName"), std::string("boot"));
  core().replyUnit(testing::op("createSnapshot"));
  core().hold(testing::op("createSnapshot"));
  openCreateTab();
  nameField()->set_text("s");
  describe("   ");
  press("create-snapshot");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("createSnapshot")) == 1; }));
  EXPECT_TRUE(isShown("snapshot-creating"));
  EXPECT_FALSE(isSensitive("create-snapshot"));
  EXPECT_FALSE(isSensitive("snapshot-name"));

  clock_.setNow(std::chrono::system_clock::from_time_t(1767323045 + 60));
  ASSERT_TRUE(core().releaseOne(testing::op("createSnapshot")));
  ASSERT_TRUE(pumpUntil([&] { return !isShown("snapshot-creating"); }));
  settle();
  SentArguments sent(testing::op("createSnapshot"), 0);
  EXPECT_EQ(sent.text(), "alpha-project");
  EXPECT_EQ(sent.text(), "zone-a");
  EXPECT_EQ(sent.text(), "web-1");
  EXPECT_EQ(sent.text(), "s");
  EXPECT_EQ(sent.text(), "") << "a description of spaces only is sent empty";
  EXPECT_EQ(snackbar(), "Snapshot \"s\" created. It may take a few minutes to appear as READY.");
  EXPECT_EQ(nameField()->get_text(), "web-1-20260102-030505");
  EXPECT_EQ(textOf("snapshot-description-counter"), "0/256");
  EXPECT_EQ(core().callCount(testing::op("listSnapshots")), 2);
  EXPECT_TRUE(isShown("create-snapshot-tab")) << "the tab stays on screen";
}

// A refused creation keeps the typed name and the four-character description, hence 4/256, and
// enables the button again.
TEST_F(CreateSnapshotTabTest, AFailedCreationKeepsTheForm) {
  core().replyValue(testing::op("getBootDiskName"), std::string("boot"));
  core().replyNativeError(testing::op("createSnapshot"), "ALREADY_EXISTS");
  openCreateTab();
  nameField()->set_text("taken");
  describe("kept");
  press("create-snapshot");
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); }));
  EXPECT_EQ(snackbar(), "Error creating snapshot: ALREADY_EXISTS");
  EXPECT_EQ(nameField()->get_text(), "taken");
  EXPECT_EQ(textOf("snapshot-description-counter"), "4/256");
  EXPECT_TRUE(isSensitive("create-snapshot"));
}

// Leaving for page 0 while the creation is held discards the form. The answer that arrives
// afterwards shows no message but still brings a second listing, and returning finds the default
// name.
TEST_F(CreateSnapshotTabTest, LeavingTheTabDropsWhatWasTypedAndItsRunningCreationShowsNothing) {
  core().replyValue(testing::op("getBootDiskName"), std::string("boot"));
  core().replyUnit(testing::op("createSnapshot"));
  core().hold(testing::op("createSnapshot"));
  openCreateTab();
  nameField()->set_text("typed");
  press("create-snapshot");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("createSnapshot")) == 1; }));
  auto* tabs = dynamic_cast<Gtk::Notebook*>(byName("snapshot-tabs"));
  tabs->set_current_page(0);
  settle();
  ASSERT_TRUE(core().releaseOne(testing::op("createSnapshot")));
  settle();
  EXPECT_EQ(snackbar(), "");
  EXPECT_EQ(core().callCount(testing::op("listSnapshots")), 2) << "the holder still lists again";
  tabs->set_current_page(1);
  settle();
  EXPECT_EQ(nameField()->get_text(), "web-1-20260102-030405");
}

// Spanish texts for the lookup error, the button, the labels and the ending-hyphen rule.
TEST_F(CreateSnapshotTabTest, SpanishTexts) {
  useSpanish(true);
  core().replyNativeError(testing::op("getBootDiskName"), "NOT_FOUND");
  openCreateTab();
  ASSERT_TRUE(pumpUntil([&] { return isShown("boot-disk-error"); }));
  EXPECT_EQ(textOf("boot-disk-error"), "No se pudo detectar el disco boot: Recurso no encontrado.");
  EXPECT_EQ(textOf("create-snapshot"), "Crear Snapshot");
  EXPECT_TRUE(byText("Nombre del snapshot *"));
  EXPECT_TRUE(byText("Descripción (opcional)"));
  nameField()->set_text("a-");
  press("create-snapshot");
  EXPECT_EQ(textOf("snapshot-name-message"), "No puede terminar con guión");
}

}  // namespace
}  // namespace torvane::app::features::snapshot_manager_dialog
