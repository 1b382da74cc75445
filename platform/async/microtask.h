// The microtask queue that futures resume their awaiters from.
#pragma once

#include <functional>

namespace torvane::async {

// UI thread only. Queues a task that runs soon, before any other event source of the default main
// context: tasks run in the order posted, and tasks posted while the queue drains run in the
// same drain.
void postMicrotask(std::function<void()> task);

// Runs queued microtasks now until none is left.
void drainMicrotasks();

// Any thread. Queues a task that runs on the UI thread in a later turn of the default main context.
void postToMainThread(std::function<void()> task);

// One iteration of the default main context; true when some source was dispatched.
bool runMainContextOnce(bool mayBlock);

}  // namespace torvane::async
