// In-window dialogs whose answer is a future.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/dialog_frame.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/tone.h"

namespace torvane::ui {

template <class A>
struct DialogButton {
  std::string label;
  A answer;
  Accent accent = Accent::none;
  // The button's widget name; none when empty.
  std::string name = {};
  // Pressed by Enter in a text field of the dialog.
  bool isDefault = false;
};

// Answers one dialog: its buttons do it, and so can code, e.g. the content's own handlers, or a
// screen that goes away and cancels the dialog it opened. One control serves one dialog.
template <class A>
class DialogControl : public std::enable_shared_from_this<DialogControl<A>> {
 public:
  // True from the moment the dialog is shown until it is answered.
  bool isOpen() const { return !completer_.isCompleted() && !frame_.expired(); }

  void answer(A value) { finish(std::optional<A>(std::move(value))); }
  void cancel() { finish(std::nullopt); }

  async::Future<std::optional<A>> answered() const { return completer_.future(); }

  // The frame it answers, while it is shown; e.g. to re-label its title in place.
  std::shared_ptr<DialogFrame> frame() const { return frame_.lock(); }

  // Cancels the dialog when `owner` (say, the screen that opened it) is destroyed.
  void cancelWhenDestroyed(Gtk::Widget& owner) {
    whenDestroyed(owner, [weak = this->weak_from_this()] {
      if (auto control = weak.lock()) control->cancel();
    });
  }

  // Binds the control to the dialog shown for it; false when it was cancelled before, so the
  // dialog is not to be shown at all.
  bool attach(const std::shared_ptr<DialogFrame>& frame) {
    if (attached_) throw async::StateError("a dialog control serves one dialog");
    attached_ = true;
    if (completer_.isCompleted()) return false;
    frame_ = frame;
    return true;
  }

 private:
  // Not inlined: g++ 12 inlines the move of a nested optional into each caller and then reports
  // its never-read members as maybe uninitialized.
  [[gnu::noinline]] void finish(std::optional<A> outcome) {
    if (completer_.isCompleted()) return;
    completer_.complete(std::move(outcome));
    if (std::shared_ptr<DialogFrame> frame = frame_.lock()) frame->close();
  }

  async::Completer<std::optional<A>> completer_;
  std::weak_ptr<DialogFrame> frame_;
  bool attached_ = false;
};

template <class A>
struct DialogSpec {
  DialogFrame::Spec frame;
  std::vector<DialogButton<A>> buttons;
  // Given when something other than the buttons must answer; made for the dialog otherwise.
  std::shared_ptr<DialogControl<A>> control;
};

// Shows a modal in-window dialog over everything open in `root` and answers with the answer of
// the pressed button, or with nothing when it is cancelled: by Escape, a click outside the card
// while it holds no typed text, the control, or the root going away. The answer arrives in a
// later turn of the main loop.
template <class A>
async::Future<std::optional<A>> showDialog(RootLayer& root, DialogSpec<A> spec) {
  std::shared_ptr<DialogControl<A>> control =
      spec.control ? std::move(spec.control) : std::make_shared<DialogControl<A>>();
  auto frame = std::make_shared<DialogFrame>(spec.frame);
  if (!control->attach(frame)) return control->answered();
  // The dialog holds its control until it closes, so the answer is given even when the caller
  // keeps nothing but the future.
  for (DialogButton<A>& button : spec.buttons) {
    frame->addButton(
        button.label, button.accent, button.name,
        [control, answer = std::move(button.answer)] { control->answer(answer); },
        button.isDefault);
  }
  frame->setOnDismiss([control] { control->cancel(); });
  frame->openIn(root);
  return control->answered();
}

}  // namespace torvane::ui
