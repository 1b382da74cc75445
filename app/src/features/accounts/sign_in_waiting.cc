/*
 * Shows the waiting state of the sign-in held by the container's signInProvider: a spinner line
 * with Cancel, and a SignInLinkRow below it. The constructor subscribes to the provider and also
 * renders once. After that, each state change renders again, so visibility, the spinner, Cancel's
 * sensitivity and the link all follow the state. Cancel and Escape both end the sign-in through
 * the provider's notifier. render also moves keyboard focus between `starter` and Cancel when one
 * of them held it.
 */
#include "app/src/features/accounts/sign_in_waiting.h"

#include <gdk/gdkkeysyms.h>

#include <utility>

#include "app/src/state/accounts/sign_in_notifier.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::accounts {

SignInWaiting::SignInWaiting(ScreenContext context, Gtk::Widget& starter, const std::string& name,
                             const std::string& cancelName, std::function<void()> changed)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      context_(context),
      starter_(starter),
      changed_(std::move(changed)),
      link_(context.root, name) {
  ui::named(*this, name);
  waiting_.set_text(ui::tr("Waiting for the sign-in in your browser…"));
  waiting_.set_line_wrap(true);
  waitingLine_.pack_start(spinner_, Gtk::PACK_SHRINK);
  waitingLine_.pack_start(waiting_, Gtk::PACK_SHRINK);
  ui::named(cancel_, cancelName);
  cancel_.set_label(ui::tr("Cancel"));
  // The handler captures the context by value rather than `this`.
  cancel_.signal_clicked().connect(
      [context] { context.container.notifier(state::signInProvider).cancel(); });
  waitingLine_.pack_start(cancel_, Gtk::PACK_SHRINK);
  waitingLine_.set_halign(Gtk::ALIGN_CENTER);
  pack_start(waitingLine_, Gtk::PACK_SHRINK);
  pack_start(link_, Gtk::PACK_SHRINK);
  set_halign(Gtk::ALIGN_CENTER);
  show_all_children();
  // no_show_all keeps the owner's show_all from showing this box when no sign-in is under way.
  set_no_show_all(true);
  // The subscription lives in signIn_ for as long as this widget does; render is called here as
  // well, so the current state is shown at once.
  signIn_ = context_.container.watch(state::signInProvider,
                                     [this](const state::SignInState&) { render(); });
  render();
}

bool SignInWaiting::underWay() const {
  return context_.container.read(state::signInProvider).underWay;
}

bool SignInWaiting::cancelOnEscape(GdkEventKey* event) {
  // Returns false for any other key, or when nothing is under way, so the owner can handle the
  // key.
  if (event->keyval != GDK_KEY_Escape || !underWay()) return false;
  context_.container.notifier(state::signInProvider).cancel();
  return true;
}

void SignInWaiting::render() {
  const state::SignInState state = context_.container.read(state::signInProvider);
  // The keyboard follows the one control that can act now; it stays here while Cancel waits.
  keyboardHere_ = keyboardHere_ || starter_.is_focus() || cancel_.is_focus();
  set_visible(state.underWay);
  cancel_.set_sensitive(!state.cancelling);
  link_.setLink(state.link);
  if (state.underWay) {
    spinner_.start();
  } else {
    spinner_.stop();
  }
  // The owner hears of the change after visibility and the link are updated, and before focus
  // moves.
  if (changed_) changed_();
  if (!keyboardHere_) return;
  if (!state.underWay) {
    starter_.grab_focus();
    keyboardHere_ = false;
  } else if (!state.cancelling) {
    cancel_.grab_focus();
  }
}

}  // namespace torvane::app::features::accounts
