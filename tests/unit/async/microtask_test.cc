/*
 * Tests the microtask queue. postMicrotask appends work, and drainMicrotasks runs it first in,
 * first out, including work posted while it drains. An escaping exception is logged and the queue
 * continues. The default main context runs pending microtasks ahead of sources at default
 * priority.
 */
#include "platform/async/microtask.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "log_capture.h"
#include "main_loop_poll.h"

namespace torvane::async {
namespace {

TEST(MicrotaskTest, RunsInPostingOrderIncludingTasksPostedWhileDraining) {
  std::vector<std::string> ran;
  postMicrotask([&] {
    ran.push_back("first");
    // Appended behind "second", which was already queued, so it runs last.
    postMicrotask([&] { ran.push_back("posted by first"); });
  });
  postMicrotask([&] { ran.push_back("second"); });
  EXPECT_TRUE(ran.empty());

  drainMicrotasks();

  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST(MicrotaskTest, AnEscapedExceptionIsLoggedAndTheQueueGoesOn) {
  testing::LogCapture log;
  bool laterRan = false;
  postMicrotask([] { throw std::runtime_error("task broke"); });
  postMicrotask([&] { laterRan = true; });

  drainMicrotasks();

  EXPECT_TRUE(laterRan);
  ASSERT_EQ(log.lines().size(), 1u);
  // The exception is logged with the microtask context, and the task queued after it still ran.
  EXPECT_EQ(log.lines()[0], "Unhandled async error (microtask): Exception: task broke");
}

gboolean recordIdle(gpointer order) {
  static_cast<std::vector<std::string>*>(order)->push_back("idle");
  return G_SOURCE_REMOVE;
}

TEST(MicrotaskTest, TheMainContextRunsThemBeforeDefaultPrioritySources) {
  std::vector<std::string> order;
  // The idle source is added first at default priority, yet the microtask posted after it runs
  // first.
  g_idle_add_full(G_PRIORITY_DEFAULT, recordIdle, &order, nullptr);
  postMicrotask([&] { order.push_back("microtask"); });

  ASSERT_TRUE(testing::pumpMainContextUntil([&] { return order.size() == 2; }));

  EXPECT_EQ(order, (std::vector<std::string>{"microtask", "idle"}));
}

}  // namespace
}  // namespace torvane::async
