/*
 * Keeps a UI-thread queue of microtasks that a high-priority GSource empties on each main-context
 * turn where tasks wait; drainMicrotasks can also empty it directly, as FakeClock does.
 */
#include "platform/async/microtask.h"

#include <glib.h>

#include <deque>
#include <utility>

#include "platform/async/unhandled_error.h"

namespace torvane::async {
namespace {

// Only the UI thread touches the queue, so it needs no lock.
struct MicrotaskQueue {
  std::deque<std::function<void()>> tasks;
  // Created on first post and kept for the life of the process.
  GSource* source = nullptr;
};

MicrotaskQueue& microtaskQueue() {
  static MicrotaskQueue queue;
  return queue;
}

// -1 sets no timeout; the source is ready only while tasks are queued.
gboolean prepareMicrotasks(GSource*, gint* timeout) {
  *timeout = -1;
  return !microtaskQueue().tasks.empty();
}

gboolean checkMicrotasks(GSource*) {
  return !microtaskQueue().tasks.empty();
}

gboolean dispatchMicrotasks(GSource*, GSourceFunc, gpointer) {
  drainMicrotasks();
  return G_SOURCE_CONTINUE;
}

GSourceFuncs microtaskSourceFuncs = {prepareMicrotasks, checkMicrotasks, dispatchMicrotasks,
                                     nullptr,           nullptr,         nullptr};

void ensureMicrotaskSource(MicrotaskQueue& queue) {
  if (queue.source != nullptr) return;
  queue.source = g_source_new(&microtaskSourceFuncs, sizeof(GSource));
  // High priority so microtasks run ahead of default-priority sources such as timers and the
  // main-thread queue.
  g_source_set_priority(queue.source, G_PRIORITY_HIGH);
  g_source_set_name(queue.source, "torvane microtasks");
  g_source_attach(queue.source, g_main_context_default());
}

}  // namespace

void postMicrotask(std::function<void()> task) {
  MicrotaskQueue& queue = microtaskQueue();
  ensureMicrotaskSource(queue);
  queue.tasks.push_back(std::move(task));
}

void drainMicrotasks() {
  MicrotaskQueue& queue = microtaskQueue();
  while (!queue.tasks.empty()) {
    // Popped before running, so a task that posts appends to this same loop, and a throwing task
    // is logged without stopping the drain.
    std::function<void()> task = std::move(queue.tasks.front());
    queue.tasks.pop_front();
    try {
      task();
    } catch (...) {
      logUnhandledError("microtask", std::current_exception());
    }
  }
}

bool runMainContextOnce(bool mayBlock) {
  // A null context means the default main context; with mayBlock false, it returns at once when
  // nothing is ready.
  return g_main_context_iteration(nullptr, mayBlock ? TRUE : FALSE) != FALSE;
}

}  // namespace torvane::async
