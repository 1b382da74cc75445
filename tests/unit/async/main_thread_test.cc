/*
 * Tests postToMainThread: tasks posted from any thread run later on the thread that iterates the
 * default main context, in each poster's order, and an exception escaping one task is logged while
 * later tasks still run.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "main_loop_poll.h"
#include "platform/async/microtask.h"

namespace torvane::async {
namespace {

TEST(PostToMainThreadTest, TasksFromOtherThreadsRunOnTheMainContextInOrder) {
  constexpr int kThreads = 4;
  constexpr int kTasksEach = 200;
  // The thread running the test body is the one pumping the main context, so every task must see
  // this id.
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);
  int ranElsewhere = 0;
  int delivered = 0;

  std::vector<std::thread> producers;
  for (int thread = 0; thread < kThreads; ++thread) {
    producers.emplace_back([&, thread] {
      for (int task = 0; task < kTasksEach; ++task) {
        postToMainThread([&, thread, task] {
          // Counts tasks that ran on another thread instead of failing at once, so the check below
          // reports how many strayed.
          if (std::this_thread::get_id() != mainThread) ++ranElsewhere;
          seen[thread].push_back(task);
          ++delivered;
        });
      }
    });
  }

  // Pumping starts while producers may still be posting; 4 threads of 200 tasks give 800
  // deliveries to wait for.
  const bool allDelivered =
      testing::pumpMainContextUntil([&] { return delivered == kThreads * kTasksEach; });
  // Joined only after pumping, so the main thread is already running tasks while the producers
  // post.
  for (std::thread& producer : producers) producer.join();

  ASSERT_TRUE(allDelivered);
  EXPECT_EQ(ranElsewhere, 0);
  for (const std::vector<int>& tasks : seen) {
    ASSERT_EQ(tasks.size(), static_cast<std::size_t>(kTasksEach));
    // Order is checked per producer only; tasks from different threads may interleave.
    for (int task = 0; task < kTasksEach; ++task) EXPECT_EQ(tasks[task], task);
  }
}

TEST(PostToMainThreadTest, PostingFromTheMainThreadRunsInALaterTurn) {
  bool ran = false;
  postToMainThread([&] { ran = true; });
  // Posting from the main thread never runs the task inline.
  EXPECT_FALSE(ran);

  EXPECT_TRUE(testing::pumpMainContextUntil([&] { return ran; }));
}

TEST(PostToMainThreadTest, AnEscapedExceptionIsLogged) {
  testing::LogCapture log;
  bool laterRan = false;
  postToMainThread([] { throw std::runtime_error("reply broke"); });
  postToMainThread([&] { laterRan = true; });

  ASSERT_TRUE(testing::pumpMainContextUntil([&] { return laterRan; }));

  ASSERT_EQ(log.lines().size(), 1u);
  // The throwing task is logged with the main thread task context, and the task posted after it
  // still runs.
  EXPECT_EQ(log.lines()[0], "Unhandled async error (main thread task): Exception: reply broke");
}

}  // namespace
}  // namespace torvane::async
