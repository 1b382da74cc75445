// Snackbars: short messages at the bottom of the window.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/overlay.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/clock.h"
#include "platform/ui/tone.h"

namespace torvane::ui {

class RootLayer;

inline constexpr std::chrono::milliseconds kDefaultSnackbarDuration{4000};

struct SnackbarAction {
  std::string label;
  std::function<void()> onPressed;
};

struct SnackbarSpec {
  std::string text;
  Tone tone = Tone::neutral;
  std::chrono::milliseconds duration = kDefaultSnackbarDuration;
  std::optional<SnackbarAction> action;
  // A leading icon (a themed icon name), shown when not empty.
  std::string iconName;
  // A small leading progress spinner, for snackbars that announce a long step.
  bool spinner = false;
};

// The one snackbar place at the bottom of the root: a new snackbar replaces the shown one, and
// each hides by itself after its duration or when its action is pressed.
class SnackbarHost {
 public:
  SnackbarHost(Gtk::Overlay& root, async::Clock& clock);

  SnackbarHost(const SnackbarHost&) = delete;
  SnackbarHost& operator=(const SnackbarHost&) = delete;

  void show(SnackbarSpec spec);
  void hide();

  bool isShowing() const { return current_ != nullptr; }
  // The text of the shown snackbar; empty when none is shown.
  std::string currentText() const;

  Gtk::Widget& layer() { return layer_; }

  struct Snackbar;

 private:
  void pressAction();

  async::Clock& clock_;
  Gtk::Box layer_;
  std::shared_ptr<Snackbar> current_;
  async::Timer hideTimer_;
};

void showSnackbar(RootLayer& root, std::string text, Tone tone = Tone::neutral);
void showSnackbar(RootLayer& root, SnackbarSpec spec);

}  // namespace torvane::ui
