// The snapshot holder: the VM it lists for, what its value says about whose list it is, and the
// operations that change the snapshots, which refuse a caller working on another VM.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/state/snapshots/snapshot_notifier.h"
#include "platform/async/fake_clock.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"
#include "tests/fixtures/fake_native/fake_core_environment.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "torvane/schema/codec.h"
#include "torvane/schema/operations.h"

namespace torvane::app::state {
namespace {

// Finds the operation's number by its name in schema::kOperations and throws std::invalid_argument
// for a name that is not there, so a misspelled name fails the test instead of counting the wrong
// operation.
int32_t op(std::string_view name) {
  for (const auto& info : schema::kOperations) {
    if (name == info.name) return info.number;
  }
  throw std::invalid_argument(std::string(name));
}

// Decodes the first count strings that call number index (from 0) of the operation sent to the
// fake core, read one after another in the order they were written; for listSnapshots, index 0 and
// count 3 give project, zone and VM name.
std::vector<std::string> textArguments(int32_t operation, int index, int count) {
  const torvane::testing::Bytes bytes =
      torvane::testing::fakeCore().callArguments(operation, index);
  wire::WireReader reader(bytes.data(), bytes.size());
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i)
    texts.push_back(wire::readValue(reader, wire::Tag<std::string>{}));
  return texts;
}

// Builds a snapshot whose disk and size are always the same, so two snapshots compare equal
// exactly when their name and status match; the status is READY unless given.
GcpSnapshot snapshot(std::string name, std::string status = "READY") {
  GcpSnapshot value;
  value.name = std::move(name);
  value.status = std::move(status);
  value.sourceDisk = "web-1";
  value.diskSizeGb = 10;
  return value;
}

// The two VMs differ in project, zone and name, so an argument taken from the wrong one shows up
// in any of the three.
const InstanceRef kWeb{"alpha-project", "zone-a", "web-1"};
const InstanceRef kDb{"beta-project", "zone-b", "db"};

class SnapshotNotifierTest : public ::testing::Test {
 protected:
  // The shared fake core is reset before the container is made, so no reply or call count from an
  // earlier test carries over. The subscription's listener does nothing; it only keeps
  // snapshotProvider watched for the whole test.
  SnapshotNotifierTest() {
    core().reset();
    container_ = std::make_unique<torvane::state::ProviderContainer>(clock_);
    watching_ = container_->watch(snapshotProvider, [](const auto&) {});
  }

  // The subscription goes before the container it belongs to, and settle then runs any work queued
  // while they were torn down.
  ~SnapshotNotifierTest() override {
    watching_ = {};
    container_.reset();
    settle();
  }

  torvane::testing::FakeNativeCore& core() { return torvane::testing::fakeCore(); }
  SnapshotNotifier& snapshots() { return container_->notifier(snapshotProvider); }
  torvane::state::AsyncValue<SnapshotList> value() { return container_->read(snapshotProvider); }

  // Twenty passes of the pending work, so replies whose handlers queue more work, such as a reload
  // after an action, also finish.
  void settle() {
    for (int round = 0; round < 20; ++round) torvane::testing::pumpPending();
  }

  // Selecting is followed by settle, so the listing the selection starts has already finished when
  // select returns.
  void select(const InstanceRef& vm) {
    snapshots().setInstance(vm);
    settle();
  }

  // Waits for the future and returns its error, or nullptr when it ended with a value.
  template <class T>
  std::exception_ptr failureOf(async::Future<T> future) {
    future = torvane::testing::awaitFuture(future);
    return future.hasError() ? future.error() : nullptr;
  }

  async::FakeClock clock_;
  std::unique_ptr<torvane::state::ProviderContainer> container_;
  torvane::state::Subscription watching_;
};

// With no VM the value is an empty list at once, without asking the core.
TEST_F(SnapshotNotifierTest, WithNoVmSelectedTheListIsEmptyAndTheCoreIsNotAsked) {
  settle();
  ASSERT_TRUE(value().hasValue());
  EXPECT_EQ(value().value(), SnapshotList{});
  EXPECT_EQ(core().callCount(op("listSnapshots")), 0);
}

// The reply lists b before a and the expected list keeps that order, so the list is not sorted on
// the way.
TEST_F(SnapshotNotifierTest, SelectingAVmListsItsSnapshotsAndTheListNamesTheVm) {
  core().replyValue(op("listSnapshots"),
                    wire::makeList<GcpSnapshot>({snapshot("b"), snapshot("a")}));
  select(kWeb);
  EXPECT_EQ(textArguments(op("listSnapshots"), 0, 3),
            (std::vector<std::string>{"alpha-project", "zone-a", "web-1"}));
  const SnapshotList expected{kWeb, {snapshot("b"), snapshot("a")}};
  EXPECT_EQ(value().value(), expected);

  // The same VM again still lists again.
  select(kWeb);
  // Two selections of web-1 give 2 calls: a repeated selection is not skipped.
  EXPECT_EQ(core().callCount(op("listSnapshots")), 2);
}

// The first reply goes to web-1's listing; the db listing is held until releaseOne, and only then
// gets the second reply.
TEST_F(SnapshotNotifierTest, AScreenForAnotherVmSeesLoadingUntilItsOwnListArrives) {
  // Replies go to the calls in order; the last one stays for later calls.
  core().replyValue(op("listSnapshots"), wire::makeList<GcpSnapshot>({snapshot("web-snap")}));
  core().replyValue(op("listSnapshots"), wire::makeList<GcpSnapshot>({snapshot("db-snap")}));
  select(kWeb);
  core().hold(op("listSnapshots"));
  snapshots().setInstance(kDb);
  settle();

  // Meanwhile the value is still web-1's list.
  EXPECT_EQ(snapshotsShownFor(value(), kDb).kind, SnapshotsShown::Kind::loading);
  // While db's answer is held, db's screen sees loading and web-1's still sees its list.
  EXPECT_EQ(snapshotsShownFor(value(), kWeb).kind, SnapshotsShown::Kind::list);

  ASSERT_TRUE(core().releaseOne(op("listSnapshots")));
  settle();
  const SnapshotsShown shown = snapshotsShownFor(value(), kDb);
  ASSERT_EQ(shown.kind, SnapshotsShown::Kind::list);
  ASSERT_EQ(shown.snapshots->size(), 1u);
  EXPECT_EQ(shown.snapshots->front().name, "db-snap");
  // Once db's list has arrived, web-1's screen sees loading, because the value now belongs to db.
  EXPECT_EQ(snapshotsShownFor(value(), kWeb).kind, SnapshotsShown::Kind::loading);
}

// Every listing fails; the screen sees loading while the retries run.
TEST_F(SnapshotNotifierTest, AFailedListingIsRetriedThenBelongsToItsVm) {
  core().replyNativeError(op("listSnapshots"), "PERMISSION_DENIED: compute.snapshots.list");
  select(kWeb);
  // Retried under the container's rule meanwhile.
  EXPECT_EQ(snapshotsShownFor(value(), kWeb).kind, SnapshotsShown::Kind::loading);
  // Twelve steps of 7 s, 84 s in all; the 11 calls expected are what the container's retry rule
  // makes over that span, after which the failure is kept.
  for (int retry = 0; retry < 12; ++retry) {
    clock_.advance(std::chrono::seconds(7));
    settle();
  }
  EXPECT_EQ(core().callCount(op("listSnapshots")), 11);
  const SnapshotsShown shown = snapshotsShownFor(value(), kWeb);
  ASSERT_EQ(shown.kind, SnapshotsShown::Kind::failure);
  EXPECT_EQ(shown.failureText, "NativeError(PERMISSION_DENIED: compute.snapshots.list)");
  // The failure belongs to web-1, so db's screen sees loading, not the failure.
  EXPECT_EQ(snapshotsShownFor(value(), kDb).kind, SnapshotsShown::Kind::loading);
}

// The two deleteSnapshot replies are used in order: success first, then NOT_FOUND.
TEST_F(SnapshotNotifierTest, DeletingListsAgainAndAFailedDeleteLeavesTheList) {
  core().replyValue(op("listSnapshots"), wire::makeList<GcpSnapshot>({snapshot("a")}));
  select(kWeb);
  core().replyUnit(op("deleteSnapshot"));
  core().replyNativeError(op("deleteSnapshot"), "NOT_FOUND");
  EXPECT_EQ(failureOf(snapshots().deleteSnapshotByName(kWeb, "a")), nullptr);
  settle();
  // A delete sends only the project and the snapshot name, without the zone.
  EXPECT_EQ(textArguments(op("deleteSnapshot"), 0, 2),
            (std::vector<std::string>{"alpha-project", "a"}));
  // The successful delete listed once more, so 2 calls; the failed delete below leaves the count
  // at 2.
  EXPECT_EQ(core().callCount(op("listSnapshots")), 2);

  const std::exception_ptr failure = failureOf(snapshots().deleteSnapshotByName(kWeb, "a"));
  settle();
  EXPECT_EQ(async::printedForm(failure), "NativeError(NOT_FOUND)");
  EXPECT_EQ(core().callCount(op("listSnapshots")), 2);
}

// An empty list is enough here; what matters is the call count after creating.
TEST_F(SnapshotNotifierTest, CreatingASnapshotSendsTheSelectedVmAndListsAgain) {
  core().replyValue(op("listSnapshots"), wire::makeList<GcpSnapshot>({}));
  select(kWeb);
  core().replyUnit(op("createSnapshot"));
  EXPECT_EQ(failureOf(snapshots().createSnapshotForInstance(kWeb, "web-1-snap", "")), nullptr);
  settle();
  // The five strings go in this order, and the empty last argument is passed on as it is.
  EXPECT_EQ(textArguments(op("createSnapshot"), 0, 5),
            (std::vector<std::string>{"alpha-project", "zone-a", "web-1", "web-1-snap", ""}));
  EXPECT_EQ(core().callCount(op("listSnapshots")), 2);
}

// Making a disk from a snapshot sends project, zone, snapshot name and disk name, and does not
// list again, so the count stays 1.
TEST_F(SnapshotNotifierTest, CreatingADiskLeavesTheListAsItIs) {
  core().replyValue(op("listSnapshots"), wire::makeList<GcpSnapshot>({snapshot("a")}));
  select(kWeb);
  core().replyUnit(op("createDiskFromSnapshot"));
  EXPECT_EQ(failureOf(snapshots().createDiskFromSnapshotByName(kWeb, "a", "web-1-restored")),
            nullptr);
  settle();
  EXPECT_EQ(textArguments(op("createDiskFromSnapshot"), 0, 4),
            (std::vector<std::string>{"alpha-project", "zone-a", "a", "web-1-restored"}));
  EXPECT_EQ(core().callCount(op("listSnapshots")), 1);
}

TEST_F(SnapshotNotifierTest, ADiskNameThatBreaksTheRuleNeverReachesTheCore) {
  core().replyValue(op("listSnapshots"), wire::makeList<GcpSnapshot>({snapshot("a")}));
  select(kWeb);
  core().replyUnit(op("createDiskFromSnapshot"));
  // Each name is refused: empty, leading dash, capital letter, underscore, trailing dash.
  for (const char* name : {"", "--quiet", "-x", "Web", "disk_1", "disk-"}) {
    const std::exception_ptr failure =
        failureOf(snapshots().createDiskFromSnapshotByName(kWeb, "a", name));
    EXPECT_NE(failure, nullptr) << name;
  }
  // Every refusal happens before the core is called, even though a reply is programmed.
  EXPECT_EQ(core().callCount(op("createDiskFromSnapshot")), 0);
}

// Replies are programmed for all three operations, so a zero call count below shows the call was
// refused, not left unanswered.
TEST_F(SnapshotNotifierTest, OperationsForAVmThatIsNotSelectedFailBeforeAnyCall) {
  core().replyUnit(op("deleteSnapshot"));
  core().replyUnit(op("createSnapshot"));
  core().replyUnit(op("createDiskFromSnapshot"));
  // Nothing selected yet.
  EXPECT_NE(failureOf(snapshots().deleteSnapshotByName(kWeb, "a")), nullptr);

  core().replyValue(op("listSnapshots"), wire::makeList<GcpSnapshot>({snapshot("a")}));
  // With db selected, each operation for web-1 fails as a programming error and the core gets no
  // call.
  select(kDb);
  const std::exception_ptr failures[] = {
      failureOf(snapshots().deleteSnapshotByName(kWeb, "a")),
      failureOf(snapshots().createSnapshotForInstance(kWeb, "b", "")),
      failureOf(snapshots().createDiskFromSnapshotByName(kWeb, "a", "disk-1")),
  };
  for (const std::exception_ptr& failure : failures) {
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(async::isProgrammingError(failure)) << async::printedForm(failure);
  }
  EXPECT_EQ(core().callCount(op("deleteSnapshot")), 0);
  EXPECT_EQ(core().callCount(op("createSnapshot")), 0);
  EXPECT_EQ(core().callCount(op("createDiskFromSnapshot")), 0);
}

}  // namespace
}  // namespace torvane::app::state
