/*
 * Hands out shared bools that turn false when their owner goes. AliveFlag clears its own flag in
 * its destructor, and aliveWhileExists clears one from a widget's destroy signal through
 * whenDestroyed. Holders test the token with isAlive after an await.
 */
#include "platform/ui/alive_token.h"

#include <utility>

#include "platform/async/unhandled_error.h"

namespace torvane::ui {

AliveFlag::AliveFlag() : flag_(std::make_shared<bool>(true)) {}

AliveFlag::~AliveFlag() {
  markGone();
}

void whenDestroyed(Gtk::Widget& widget, std::function<void()> callback) {
  using Callback = std::function<void()>;
  // The handler data lives until the handler is dropped with the widget.
  g_signal_connect_data(
      widget.gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
        Callback& callback = *static_cast<Callback*>(data);
        if (!callback) return;
        // Moving the callback out and clearing it before the call means a second destroy emission
        // finds it empty and returns, so it runs once.
        Callback once = std::move(callback);
        callback = nullptr;
        try {
          once();
        } catch (...) {
          async::logUnhandledError("widget destruction", std::current_exception());
        }
      }),
      new Callback(std::move(callback)),
      [](gpointer data, GClosure*) { delete static_cast<Callback*>(data); }, GConnectFlags(0));
}

AliveToken aliveWhileExists(Gtk::Widget& widget) {
  auto flag = std::make_shared<bool>(true);
  whenDestroyed(widget, [flag] { *flag = false; });
  return flag;
}

}  // namespace torvane::ui
