/*
 * Tests the single-subscription Stream fed by a StreamController. add, addError and close queue
 * events, which reach the one listener only through microtasks, with anything sent before listen
 * kept in a buffer. A StreamSubscription stops delivery and calls the controller's onCancel
 * callback at most once, and not after the stream has ended. toList and forEach turn a stream into
 * a future that settles when the stream is done, failing with the first error seen. The Recorder
 * helper turns every data, error and done event into text so that order can be compared in one
 * list.
 */
#include "platform/async/stream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "log_capture.h"
#include "platform/async/failure.h"
#include "platform/async/microtask.h"

namespace torvane::async {
namespace {

std::exception_ptr failure(const std::string& message) {
  return std::make_exception_ptr(GenericFailure(message));
}

// Records every delivery of one listener as text, in arrival order.
struct Recorder {
  std::vector<std::string> events;

  StreamSubscription listenTo(const Stream<int>& stream) {
    // All three handlers are given, so errors are recorded here instead of going to the
    // unhandled-error log.
    return stream.listen([this](const int& value) { events.push_back(std::to_string(value)); },
                         [this](std::exception_ptr error) { events.push_back(printedForm(error)); },
                         [this] { events.push_back("done"); });
  }
};

TEST(StreamTest, EventsBeforeListenAreBufferedAndDeliveredInOrder) {
  StreamController<int> controller;
  controller.add(1);
  // An error in the middle does not end the stream; the later value and the close still arrive in
  // order.
  controller.addError(failure("hiccup"));
  controller.add(2);
  controller.close();
  Recorder recorder;

  recorder.listenTo(controller.stream());
  // Listening does not flush the buffer synchronously.
  EXPECT_TRUE(recorder.events.empty());
  drainMicrotasks();

  EXPECT_EQ(recorder.events, (std::vector<std::string>{"1", "Exception: hiccup", "2", "done"}));
}

TEST(StreamTest, DeliveriesNeverHappenInsideAdd) {
  StreamController<int> controller;
  Recorder recorder;
  recorder.listenTo(controller.stream());

  controller.add(5);
  EXPECT_TRUE(recorder.events.empty());
  drainMicrotasks();

  EXPECT_EQ(recorder.events, std::vector<std::string>{"5"});
}

TEST(StreamTest, CancelStopsDeliveriesAndTellsTheProducerOnce) {
  StreamController<int> controller;
  int cancels = 0;
  controller.setOnCancel([&] { ++cancels; });
  Recorder recorder;
  const StreamSubscription subscription = recorder.listenTo(controller.stream());
  controller.add(1);
  drainMicrotasks();

  // 2 is added before the cancel, but its delivery is still waiting in the microtask queue when
  // the cancel comes, so it is never seen; the second cancel does not call onCancel again.
  controller.add(2);
  subscription.cancel();
  subscription.cancel();
  // Adding after the listener cancelled does not throw; the value is just never delivered.
  controller.add(3);
  drainMicrotasks();

  EXPECT_EQ(recorder.events, std::vector<std::string>{"1"});
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(controller.hasListener());
}

TEST(StreamTest, CancellingFromADataHandlerDropsTheEventsBehindIt) {
  StreamController<int> controller;
  std::vector<int> seen;
  // Declared first so the handler can cancel through it once listen has returned and assigned it.
  StreamSubscription subscription;
  subscription = controller.stream().listen([&](const int& value) {
    seen.push_back(value);
    subscription.cancel();
  });
  controller.add(1);
  // Both values are queued before the drain; the cancel made while handling 1 drops 2.
  controller.add(2);
  drainMicrotasks();

  EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(StreamTest, AStreamThatEndedDoesNotCallOnCancel) {
  StreamController<int> controller;
  int cancels = 0;
  controller.setOnCancel([&] { ++cancels; });
  Recorder recorder;
  const StreamSubscription subscription = recorder.listenTo(controller.stream());
  EXPECT_TRUE(controller.hasListener());

  controller.close();
  drainMicrotasks();
  // Cancelling after done has been delivered does not call onCancel.
  subscription.cancel();

  EXPECT_EQ(recorder.events, std::vector<std::string>{"done"});
  EXPECT_EQ(cancels, 0);
  EXPECT_FALSE(controller.hasListener());
}

TEST(StreamTest, ItCanBeListenedToOnlyOnce) {
  StreamController<int> controller;
  controller.stream().listen([](const int&) {});

  EXPECT_THROW(controller.stream().listen([](const int&) {}), StateError);
}

TEST(StreamTest, AddingAfterCloseIsAStateErrorAndCloseIsIdempotent) {
  StreamController<int> controller;
  Recorder recorder;
  recorder.listenTo(controller.stream());
  controller.close();
  // A second close is accepted; done is still delivered only once.
  controller.close();

  EXPECT_TRUE(controller.isClosed());
  EXPECT_THROW(controller.add(1), StateError);
  EXPECT_THROW(controller.addError(failure("late")), StateError);
  drainMicrotasks();
  EXPECT_EQ(recorder.events, std::vector<std::string>{"done"});
}

TEST(StreamTest, AnErrorWithoutAHandlerIsLoggedAndTheStreamGoesOn) {
  testing::LogCapture log;
  StreamController<int> controller;
  std::vector<int> seen;
  // Only a data handler is given, so the error goes to the log with the stream context while the
  // value 4 after it still arrives.
  controller.stream().listen([&](const int& value) { seen.push_back(value); });

  controller.addError(failure("lost line"));
  controller.add(4);
  drainMicrotasks();

  EXPECT_EQ(seen, std::vector<int>{4});
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "Unhandled async error (stream): Exception: lost line");
}

TEST(StreamTest, ToListCollectsUntilDone) {
  StreamController<int> controller;
  const Future<std::vector<int>> list = controller.stream().toList();
  controller.add(1);
  controller.add(2);
  drainMicrotasks();
  // Values alone do not settle the list; only close does.
  EXPECT_FALSE(list.isReady());

  controller.close();
  drainMicrotasks();

  EXPECT_EQ(list.value(), (std::vector<int>{1, 2}));
}

TEST(StreamTest, ToListAndForEachFailWithTheFirstErrorOnceDone) {
  StreamController<int> listed;
  StreamController<int> iterated;
  const Future<std::vector<int>> list = listed.stream().toList();
  std::vector<int> visited;
  const Future<void> each =
      iterated.stream().forEach([&](const int& value) { visited.push_back(value); });
  // The list holds copies of the two controllers, and the events still reach the futures built
  // from the originals. Each gets an error, a value and a second error.
  for (const StreamController<int>& controller : {listed, iterated}) {
    controller.addError(failure("first"));
    controller.add(1);
    controller.addError(failure("second"));
  }
  drainMicrotasks();
  // Errors do not settle either future early. Both wait for close and then fail with the first
  // error, while forEach still visits the value that came between the errors.
  EXPECT_FALSE(list.isReady());
  EXPECT_FALSE(each.isReady());

  listed.close();
  iterated.close();
  drainMicrotasks();

  EXPECT_EQ(printedForm(list.error()), "Exception: first");
  EXPECT_EQ(printedForm(each.error()), "Exception: first");
  EXPECT_EQ(visited, std::vector<int>{1});
}

TEST(StreamTest, AThrowingForEachActionCancelsAndFails) {
  StreamController<int> controller;
  int cancels = 0;
  controller.setOnCancel([&] { ++cancels; });
  std::vector<int> visited;
  const Future<void> each = controller.stream().forEach([&](const int& value) {
    visited.push_back(value);
    // Throwing on 2 cancels the subscription, so 3 is never visited, onCancel runs once and the
    // future fails with the thrown exception.
    if (value == 2) throw std::runtime_error("bad row");
  });
  for (int value : {1, 2, 3}) controller.add(value);
  drainMicrotasks();

  EXPECT_EQ(visited, (std::vector<int>{1, 2}));
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(printedForm(each.error()), "Exception: bad row");
}

}  // namespace
}  // namespace torvane::async
