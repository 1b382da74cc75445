/*
 * Lets any thread hand work to the UI thread. postToMainThread appends under a mutex and wakes the
 * default main context. A custom GSource, attached once on first post, reports itself ready
 * whenever tasks wait and runs them in batches.
 */
#include <glib.h>

#include <deque>
#include <mutex>
#include <utility>

#include "platform/async/microtask.h"
#include "platform/async/unhandled_error.h"

namespace torvane::async {
namespace {

// Filled from any thread, emptied by a source of the default main context on the UI thread.
struct MainThreadQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  // Makes sure the source is attached just once, even when the first posts race on several
  // threads.
  std::once_flag sourceAttached;
};

MainThreadQueue& mainThreadQueue() {
  static MainThreadQueue queue;
  return queue;
}

bool hasQueuedTasks() {
  MainThreadQueue& queue = mainThreadQueue();
  std::lock_guard lock(queue.mutex);
  return !queue.tasks.empty();
}

gboolean prepareQueue(GSource*, gint* timeout) {
  *timeout = -1;
  return hasQueuedTasks();
}

// Asked again after the context polls, so a task posted during the poll is still dispatched.
gboolean checkQueue(GSource*) {
  return hasQueuedTasks();
}

gboolean dispatchQueue(GSource*, GSourceFunc, gpointer) {
  MainThreadQueue& queue = mainThreadQueue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(queue.mutex);
    // Takes the whole queue under the lock and runs it outside the lock, so a task can post again
    // without deadlocking.
    batch.swap(queue.tasks);
  }
  // Tasks queued while this batch runs wait for the next turn.
  for (std::function<void()>& task : batch) {
    try {
      task();
    } catch (...) {
      logUnhandledError("main thread task", std::current_exception());
    }
  }
  // The source stays attached for the life of the context.
  return G_SOURCE_CONTINUE;
}

GSourceFuncs queueSourceFuncs = {prepareQueue, checkQueue, dispatchQueue,
                                 nullptr,      nullptr,    nullptr};

void attachQueueSource() {
  GSource* source = g_source_new(&queueSourceFuncs, sizeof(GSource));
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_name(source, "torvane main thread tasks");
  g_source_attach(source, g_main_context_default());
  // After attaching, the context holds its own reference, so this one can go.
  g_source_unref(source);
}

}  // namespace

void postToMainThread(std::function<void()> task) {
  MainThreadQueue& queue = mainThreadQueue();
  std::call_once(queue.sourceAttached, attachQueueSource);
  {
    std::lock_guard lock(queue.mutex);
    queue.tasks.push_back(std::move(task));
  }
  // Wakes a context blocked in poll, so a task posted from another thread does not wait for an
  // unrelated event.
  g_main_context_wakeup(g_main_context_default());
}

}  // namespace torvane::async
