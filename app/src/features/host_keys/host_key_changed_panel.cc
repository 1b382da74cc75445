/*
 * Lays out a centred column of labels and three buttons whose texts and visibility come only from
 * relabel, which reads change_, forgotten_ and forgetFailure_. The constructor wires names, styles
 * and signals once, then runs relabel now and again on each language change. showChange stores a
 * change and resets the forget state. "Forget" spawns forget, which asks for confirmation and then
 * removes the pins, redrawing through common::whileAlive with a token from alive_; the destructor
 * marks that flag gone.
 */
#include "app/src/features/host_keys/host_key_changed_panel.h"

#include "app/src/features/common/screen_action.h"
#include "platform/async/failure.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/language_change.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::host_keys {
namespace {

// One line per key, as ssh shows them: "ED25519 SHA256:…".
std::string keyLines(const std::vector<HostKeyFingerprint>& keys) {
  // Keys are joined by newlines only between entries: two pins give "ED25519 SHA256:a\nRSA
  // SHA256:b", and an empty list gives an empty string.
  std::string lines;
  for (const HostKeyFingerprint& key : keys) {
    lines += (lines.empty() ? "" : "\n") + ui::visibleText(key.keyKind) + " " +
             ui::visibleText(key.sha256);
  }
  return lines;
}

void wrapped(Gtk::Label& label) {
  label.set_line_wrap(true);
  // Long text wraps at about 80 characters and stays left-aligned with the headings.
  label.set_max_width_chars(80);
  label.set_xalign(0);
}

}  // namespace

HostKeyChangedPanel::HostKeyChangedPanel(ui::RootLayer& root, state::InstanceRef vm,
                                         std::function<void()> reconnect,
                                         std::function<void()> closeTab)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      root_(root),
      vm_(std::move(vm)),
      reconnect_(std::move(reconnect)),
      closeTab_(std::move(closeTab)) {
  ui::named(*this, "host-key-changed");
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  set_border_width(24);
  ui::styled(title_, "section-heading semibold");
  title_.set_xalign(0);
  ui::named(explanation_, "host-key-explanation");
  wrapped(explanation_);
  for (Gtk::Label* heading : {&pinnedTitle_, &offeredTitle_}) {
    ui::styled(*heading, "semibold");
    heading->set_xalign(0);
  }
  for (Gtk::Label* keys : {&pinned_, &offered_}) {
    ui::styled(*keys, "monospace");
    keys->set_xalign(0);
    ui::selectableText(*keys);
    // Selectable by the pointer only: focused, its whole text would show selected.
    keys->set_can_focus(false);
  }
  ui::named(pinned_, "host-key-pinned");
  ui::named(offered_, "host-key-offered");
  ui::named(status_, "host-key-status");
  wrapped(status_);
  // no_show_all keeps the status hidden when the parent shows all its children; relabel alone
  // decides whether it appears.
  status_.set_no_show_all(true);
  ui::named(close_, "host-key-close");
  close_.signal_clicked().connect([this] {
    if (closeTab_) closeTab_();
  });
  ui::named(forget_, "host-key-forget");
  // The dangerous choice: red, and after the safe one, which comes first in the keyboard's order.
  ui::addStyleClasses(forget_, "destructive");
  // The token is taken when the button is clicked, so the spawned forget can tell whether the
  // panel still exists when it finishes.
  forget_.signal_clicked().connect([this] { async::spawn(forget(alive_.token()), "forget key"); });
  ui::named(reconnectButton_, "host-key-reconnect");
  // Hidden the same way until relabel shows it after a successful forget.
  reconnectButton_.set_no_show_all(true);
  reconnectButton_.signal_clicked().connect([this] {
    if (reconnect_) reconnect_();
  });
  // Packing order is the visual and keyboard order: Close tab, then Forget, then Reconnect.
  buttons_.pack_start(close_, Gtk::PACK_SHRINK);
  buttons_.pack_start(forget_, Gtk::PACK_SHRINK);
  buttons_.pack_start(reconnectButton_, Gtk::PACK_SHRINK);
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&title_, &explanation_, &pinnedTitle_, &pinned_,
                                           &offeredTitle_, &offered_, &status_, &buttons_}) {
    pack_start(*part, Gtk::PACK_SHRINK);
  }
  // The first call runs before any change is shown, so both key labels start empty.
  relabel();
  ui::onLanguageChanged(*this, [this] { relabel(); });
}

HostKeyChangedPanel::~HostKeyChangedPanel() {
  // The flag is marked gone first, while the panel's members still exist.
  alive_.markGone();
}

void HostKeyChangedPanel::showChange(const HostKeyChange& change) {
  // Resetting forgotten_ and the failure shows Forget again and hides Reconnect and the status,
  // even if an earlier change had been forgotten.
  change_ = change;
  forgotten_ = false;
  forgetFailure_.reset();
  relabel();
}

void HostKeyChangedPanel::focusSafeChoice() {
  // An unmapped panel cannot take focus, so the call does nothing until it is shown.
  if (!get_mapped()) return;
  if (forgotten_) {
    reconnectButton_.grab_focus();
  } else {
    close_.grab_focus();
  }
}

void HostKeyChangedPanel::relabel() {
  title_.set_text(
      // TRANSLATORS: %1 is the VM's name.
      ui::compose(ui::tr("The host key of %1 has changed"), {ui::visibleText(vm_.name)}));
  explanation_.set_text(
      ui::tr("The VM offered another host key than the one pinned at the first connection, so "
             "the connection was refused. A VM that was re-created has a new key; otherwise "
             "someone may be intercepting the connection. Forget the old key only if you know "
             "why it changed."));
  pinnedTitle_.set_text(ui::tr("Pinned key"));
  offeredTitle_.set_text(ui::tr("Key offered now"));
  pinned_.set_text(change_ ? keyLines(change_->pinned) : "");
  offered_.set_text(change_ ? keyLines({change_->offered}) : "");
  close_.set_label(ui::tr("Close tab"));
  forget_.set_label(ui::tr("Forget the old key"));
  reconnectButton_.set_label(ui::tr("Reconnect"));
  // A failure replaces the success text, and the status shows only after a forget, whether it
  // succeeded or failed.
  if (forgetFailure_) {
    status_.set_text(ui::tr("Could not forget the old key: ") + ui::visibleLines(*forgetFailure_));
  } else {
    status_.set_text(
        ui::tr("The old key is forgotten. Reconnect to pin the key the VM offers now."));
  }
  status_.set_visible(forgotten_ || forgetFailure_.has_value());
  // After a failure forgotten_ stays false, so Forget remains available for another try and
  // Reconnect stays hidden.
  forget_.set_visible(!forgotten_);
  reconnectButton_.set_visible(forgotten_);
}

async::Future<void> HostKeyChangedPanel::forget(ui::AliveToken alive) {
  // Copied: the panel may be gone once the user has answered.
  const state::InstanceRef vm = vm_;
  // The question is built before the await, while vm_ is still reachable.
  std::string question =
      // TRANSLATORS: %1 is the VM's name.
      ui::compose(ui::tr("The next connection to %1 pins whatever key it offers then. Do this only "
                         "if the VM was re-created or its key was replaced."),
                  {vm_.name});
  // Named: a temporary with a destructor inside an await is freed twice by this compiler.
  const async::Future<bool> asked =
      ui::confirm(root_, ui::tr("Forget the old host key?"), std::move(question), ui::tr("Cancel"),
                  ui::tr("Forget the old key"), ui::Accent::error);
  const bool confirmed = co_await asked;
  // A cancelled dialog changes nothing: the pins stay and the panel keeps its current state.
  if (!confirmed) co_return;
  // The user's answer holds also when the tab has gone meanwhile: the old key is forgotten.
  const auto draw = [this](const common::ActionEnd<void>& end) {
    // Success sets forgotten_; a failure keeps it false and stores the printed failure for the
    // status line.
    forgotten_ = !end.failure;
    forgetFailure_.reset();
    if (end.failure) forgetFailure_ = end.printedFailure();
    relabel();
    // Focus moves to Reconnect only after a success; after a failure it stays where it was.
    if (forgotten_) focusSafeChoice();
  };
  const async::Future<void> settled = common::settleAction<void>(
      forgetPinnedHostKeys(vm), common::whileAlive(alive), nullptr, draw);
  co_await settled;
}

}  // namespace torvane::app::features::host_keys
