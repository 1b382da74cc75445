// Tokens that tell a resumed coroutine whether its owner still exists.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>

namespace torvane::ui {

// A copy of this token taken before an await tells afterwards whether its owner still exists
// ("only if it is still shown").
using AliveToken = std::shared_ptr<const bool>;

inline bool isAlive(const AliveToken& token) {
  return token && *token;
}

// Owned by a screen or holder: its tokens read true until the owner is destroyed or marks
// itself gone.
class AliveFlag {
 public:
  AliveFlag();
  ~AliveFlag();

  AliveFlag(const AliveFlag&) = delete;
  AliveFlag& operator=(const AliveFlag&) = delete;

  AliveToken token() const { return flag_; }
  void markGone() { *flag_ = false; }

 private:
  std::shared_ptr<bool> flag_;
};

// A token that turns false when the widget is destroyed.
AliveToken aliveWhileExists(Gtk::Widget& widget);

// Runs `callback` once, when the widget is destroyed.
void whenDestroyed(Gtk::Widget& widget, std::function<void()> callback);

}  // namespace torvane::ui
