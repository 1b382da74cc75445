/*
 * Backs the production Clock with timeout sources on the default GLib main context. startTimer
 * builds a TimeoutTimer whose GSource carries a heap TimeoutCallback; GLib calls fireTimeout on
 * each expiry and destroyTimeoutCallback when it drops the callback data. Destroying or cancelling
 * the handle detaches the source, so owning the Timer is what keeps a timer armed.
 */
#include "platform/async/clock.h"

#include <glib.h>

#include <algorithm>
#include <utility>

#include "platform/async/unhandled_error.h"

namespace torvane::async {
namespace {

struct TimeoutCallback {
  std::function<void()> callback;
  bool periodic;
};

// Logs a throwing callback instead of letting the exception escape into GLib, then keeps a
// periodic source armed or lets GLib remove a one-shot one.
gboolean fireTimeout(gpointer data) {
  auto* timeout = static_cast<TimeoutCallback*>(data);
  try {
    timeout->callback();
  } catch (...) {
    logUnhandledError("timer", std::current_exception());
  }
  return timeout->periodic ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

// GLib's destroy notify for the callback data, so the TimeoutCallback is freed by GLib and not by
// TimeoutTimer.
void destroyTimeoutCallback(gpointer data) {
  delete static_cast<TimeoutCallback*>(data);
}

guint timeoutInterval(std::chrono::milliseconds delay) {
  // GLib takes an unsigned interval, so out-of-range delays are clamped: -5ms becomes 0, and a
  // count above G_MAXUINT becomes G_MAXUINT.
  const auto count = std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, G_MAXUINT);
  return static_cast<guint>(count);
}

class TimeoutTimer : public TimerHandle {
 public:
  TimeoutTimer(std::chrono::milliseconds delay, std::function<void()> callback, bool periodic)
      : source_(g_timeout_source_new(timeoutInterval(delay))) {
    // GLib keeps the callback data alive while it runs, so cancelling from inside the callback
    // is safe.
    g_source_set_callback(source_, fireTimeout, new TimeoutCallback{std::move(callback), periodic},
                          destroyTimeoutCallback);
    g_source_attach(source_, g_main_context_default());
  }

  TimeoutTimer(const TimeoutTimer&) = delete;
  TimeoutTimer& operator=(const TimeoutTimer&) = delete;

  ~TimeoutTimer() override { cancel(); }

  void cancel() override {
    // Makes a second cancel, such as the destructor's after an explicit one, do nothing.
    if (source_ == nullptr) return;
    g_source_destroy(source_);
    // Drops the reference returned by g_timeout_source_new; destroy alone only detaches the source
    // from the context.
    g_source_unref(source_);
    source_ = nullptr;
  }

 private:
  GSource* source_;
};

}  // namespace

TimerHandle::~TimerHandle() = default;

Clock::~Clock() = default;

std::chrono::system_clock::time_point RealClock::now() const {
  return std::chrono::system_clock::now();
}

Timer RealClock::startTimer(std::chrono::milliseconds delay, std::function<void()> callback,
                            bool periodic) {
  return std::make_unique<TimeoutTimer>(delay, std::move(callback), periodic);
}

Clock& realClock() {
  // A function-local static, so every caller shares one RealClock built on first use.
  static RealClock clock;
  return clock;
}

}  // namespace torvane::async
