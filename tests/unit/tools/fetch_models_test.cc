// The pages that fetch again and again: only the newest reply counts, a changed port forgets the
// shown output, the timer skips its tick while a fetch runs, and nothing counts once the page is
// gone.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/diagnostics_panel/audit_logs_model.h"
#include "app/src/features/diagnostics_panel/serial_console_model.h"
#include "platform/async/failure.h"
#include "platform/async/fake_clock.h"
#include "platform/async/microtask.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

// One fetch made by the model under test: the port and start offset it asked for, and the
// completer the test answers it through.
struct SerialRequest {
  int port;
  std::optional<std::int64_t> start;
  async::Completer<SerialPortOutput> reply;
};

// A reply whose windowStart is the offset the model sends as the next start, as the auto-refresh
// tests check.
SerialPortOutput output(std::string contents, std::int64_t offset) {
  SerialPortOutput result;
  result.contents = std::move(contents);
  result.windowStart() = offset;
  result.fetchedAt = "2026-01-01T00:00:00Z";
  return result;
}

class SerialConsoleModelTest : public ::testing::Test {
 protected:
  // Creating the model starts the first fetch at once; the last callback counts every change and,
  // separately, the changes that bring new output.
  void open() {
    model_ = std::make_unique<SerialConsoleModel>(
        [this](int port, std::optional<std::int64_t> start) {
          // A deque keeps references to earlier elements valid as requests are added, so each
          // completer stays in place until it is answered.
          requests_.push_back({port, start, {}});
          return requests_.back().reply.future();
        },
        clock_,
        [this](bool newOutput) {
          ++changes_;
          if (newOutput) ++outputs_;
        });
  }

  // Draining microtasks after completing lets the model's continuation run before the test checks
  // it.
  void answer(std::size_t index, SerialPortOutput value) {
    requests_.at(index).reply.complete(std::move(value));
    async::drainMicrotasks();
  }

  void fail(std::size_t index, const std::string& text) {
    requests_.at(index).reply.completeError(std::make_exception_ptr(async::GenericFailure(text)));
    async::drainMicrotasks();
  }

  const SerialConsoleModel::Fetched& fetched() { return model_->fetched(); }

  // Declared before the model, so the model is destroyed first and never outlives the clock or the
  // request list.
  async::FakeClock clock_;
  std::deque<SerialRequest> requests_;
  std::unique_ptr<SerialConsoleModel> model_;
  int changes_ = 0;
  int outputs_ = 0;
};

TEST_F(SerialConsoleModelTest, OpensFetchingPortOneFromTheStart) {
  open();
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].port, 1);
  EXPECT_EQ(requests_[0].start, std::nullopt);
  EXPECT_TRUE(fetched().loading);

  answer(0, output("boot", 4));
  EXPECT_FALSE(fetched().loading);
  ASSERT_TRUE(fetched().data.has_value());
  EXPECT_EQ(fetched().data->contents, "boot");
  EXPECT_EQ(outputs_, 1);
}

TEST_F(SerialConsoleModelTest, AFailureKeepsTheOutputAndTheNextFetchClearsIt) {
  open();
  answer(0, output("boot", 4));
  // This refresh is request 1; its failure sets the error but leaves "boot" in data.
  model_->refresh();
  fail(1, "NativeError(SERIAL_PORT_DISABLED)");
  EXPECT_EQ(fetched().error, "Exception: NativeError(SERIAL_PORT_DISABLED)");
  EXPECT_EQ(fetched().data->contents, "boot");

  // A new fetch clears the error at once and shows loading.
  model_->refresh();
  EXPECT_EQ(fetched().error, std::nullopt);
  EXPECT_TRUE(fetched().loading);
}

TEST_F(SerialConsoleModelTest, OnlyTheNewestFetchCountsWhateverOrderRepliesComeIn) {
  open();
  // Two requests are pending; answering request 1 first shows it, and request 0 arriving
  // afterwards is ignored.
  model_->refresh();
  answer(1, output("newer", 20));
  answer(0, output("older", 10));
  EXPECT_EQ(fetched().data->contents, "newer");
  EXPECT_FALSE(fetched().loading);

  // An older reply that arrives first neither ends the loading nor shows.
  model_->refresh();
  model_->refresh();
  answer(2, output("stale", 30));
  EXPECT_TRUE(fetched().loading);
  EXPECT_EQ(fetched().data->contents, "newer");
  // The newest request ends the loading even when it fails, and its error is shown.
  fail(3, "gone");
  EXPECT_FALSE(fetched().loading);
  EXPECT_EQ(fetched().error, "Exception: gone");
}

TEST_F(SerialConsoleModelTest, ChoosingAPortForgetsTheShownOutputAndItsOffset) {
  open();
  answer(0, output("port one", 100));
  model_->setAutoRefresh(true);
  // A new port drops the shown data, and its fetch starts from the beginning, with no offset.
  model_->choosePort(2);
  EXPECT_EQ(requests_.back().port, 2);
  EXPECT_EQ(requests_.back().start, std::nullopt);
  EXPECT_FALSE(fetched().data.has_value());
  answer(1, output("port two", 7));

  // The tick fetches port 2 from offset 7, the windowStart of port two's reply.
  clock_.advance(kSerialRefreshPeriod);
  ASSERT_EQ(requests_.size(), 3u);
  EXPECT_EQ(requests_[2].port, 2);
  EXPECT_EQ(requests_[2].start, 7);

  // The port already shown is fetched again too; ports outside 1 to 4 are not taken.
  answer(2, output("port two", 9));
  model_->choosePort(2);
  EXPECT_EQ(requests_.size(), 4u);
  // 5 and 0 are outside 1 to 4, fetch nothing and leave the port at 2.
  model_->choosePort(5);
  model_->choosePort(0);
  EXPECT_EQ(requests_.size(), 4u);
  EXPECT_EQ(model_->port(), 2);
}

TEST_F(SerialConsoleModelTest, AutoRefreshTicksEveryFiveSecondsAndSkipsWhileAFetchRuns) {
  open();
  model_->setAutoRefresh(true);
  EXPECT_EQ(requests_.size(), 1u) << "switching on fetches nothing";

  // The opening fetch still runs: the tick is skipped.
  clock_.advance(kSerialRefreshPeriod);
  EXPECT_EQ(requests_.size(), 1u);

  answer(0, output("boot", 4));
  // With the opening fetch answered, the next tick fetches from offset 4.
  clock_.advance(kSerialRefreshPeriod);
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[1].start, 4);

  answer(1, output("boot more", 9));
  // Switching off cancels the timer, so three periods pass with no fetch and no pending timer.
  model_->setAutoRefresh(false);
  clock_.advance(kSerialRefreshPeriod * 3);
  EXPECT_EQ(requests_.size(), 2u);
  EXPECT_EQ(clock_.pendingTimers(), 0u);
}

TEST_F(SerialConsoleModelTest, TicksWithoutAnOutputSendNoOffset) {
  open();
  // With the only fetch failed there is no output, so the tick's fetch carries no start.
  fail(0, "down");
  model_->setAutoRefresh(true);
  clock_.advance(kSerialRefreshPeriod);
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[1].start, std::nullopt);
}

TEST_F(SerialConsoleModelTest, RepliesAfterThePageIsGoneChangeNothing) {
  open();
  model_->setAutoRefresh(true);
  const int changes = changes_;
  // Destroying the model cancels its timer; completing its pending fetch afterwards reaches no
  // callback.
  model_.reset();
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  answer(0, output("late", 1));
  EXPECT_EQ(changes_, changes);
}

// One audit log fetch: the instance filter (nullopt for every instance), the hours looked back and
// the completer that answers it.
struct AuditRequest {
  std::optional<std::string> instanceName;
  std::uint32_t hours;
  async::Completer<wire::List<AuditLogEntry>> reply;
};

AuditLogEntry entry(std::string method) {
  AuditLogEntry value;
  value.methodName = std::move(method);
  return value;
}

class AuditLogsModelTest : public ::testing::Test {
 protected:
  // The model fetches once on construction, for web-1 over 24 hours; its change callback ignores
  // every change.
  void SetUp() override {
    model_ = std::make_unique<AuditLogsModel>(
        [this](std::optional<std::string> instanceName, std::uint32_t hours) {
          requests_.push_back({std::move(instanceName), hours, {}});
          return requests_.back().reply.future();
        },
        "web-1", [](bool) {});
  }

  void answer(std::size_t index, std::vector<AuditLogEntry> entries) {
    requests_.at(index).reply.complete(wire::makeList(std::move(entries)));
    async::drainMicrotasks();
  }

  std::deque<AuditRequest> requests_;
  std::unique_ptr<AuditLogsModel> model_;
};

TEST_F(AuditLogsModelTest, EachChoiceFetchesWithWhatIsChosen) {
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].instanceName, "web-1");
  EXPECT_EQ(requests_[0].hours, 24u);

  // Each choice fetches at once with all current choices: hours stay at 168 when the instance
  // filter is dropped, and refresh repeats the latest choices.
  model_->chooseHours(168);
  EXPECT_EQ(requests_[1].instanceName, "web-1");
  EXPECT_EQ(requests_[1].hours, 168u);
  model_->setThisInstanceOnly(false);
  EXPECT_EQ(requests_[2].instanceName, std::nullopt);
  EXPECT_EQ(requests_[2].hours, 168u);
  model_->refresh();
  EXPECT_EQ(requests_[3].instanceName, std::nullopt);
}

TEST_F(AuditLogsModelTest, TheNewestChoiceWinsOverASlowerOlderReply) {
  // Request 1 (1 hour) is answered before request 0, and the older two-entry reply does not
  // replace the newer one-entry list.
  model_->chooseHours(1);
  answer(1, {entry("v1.compute.instances.start")});
  answer(0, {entry("older"), entry("older too")});
  ASSERT_TRUE(model_->fetched().data.has_value());
  ASSERT_EQ((*model_->fetched().data)->size(), 1u);
  EXPECT_EQ((*model_->fetched().data)->at(0).methodName, "v1.compute.instances.start");
  EXPECT_EQ(model_->hours(), 1u);
}

}  // namespace
}  // namespace torvane::app::features::diagnostics_panel
