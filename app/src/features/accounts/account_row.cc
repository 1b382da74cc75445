/*
 * Builds one account's row as a horizontal box of managed widgets: an avatar, the e-mail (with an
 * ACTIVE pill when the account is active), a Switch button for an account that is not active, and
 * a Remove button. The private helpers each return a managed widget, and makeAccountRow packs them
 * in that order, so the row owns them once packed. The two callbacks in AccountRowActions are
 * moved into the buttons' click signals. `loading` only makes those buttons insensitive; the
 * avatar and title look the same either way.
 */
#include "app/src/features/accounts/account_row.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <string>
#include <utility>

#include "platform/ui/accessible_name.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::accounts {
namespace {

// The success tone marks the active account; every other account gets the neutral one.
Gtk::Widget& avatar(bool active) {
  return ui::makeAvatar("avatar-default-symbolic", active ? "tone-success" : "neutral");
}

// The e-mail is ellipsized at its end so a long address shrinks instead of widening the row, and
// it is left-aligned so rows line up; bold and the pill are the only marks of the active account.
Gtk::Widget& title(const GcloudAccount& account, bool active) {
  auto& box = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  auto& email = *Gtk::manage(new Gtk::Label(ui::visibleText(account.account)));
  email.set_xalign(0);
  email.set_ellipsize(Pango::ELLIPSIZE_END);
  if (active) ui::addStyleClasses(email, "bold");
  box.pack_start(email, Gtk::PACK_SHRINK);
  if (active) {
    box.pack_start(ui::makePill(ui::tr("ACTIVE"), "tone-success"), Gtk::PACK_SHRINK);
  }
  return box;
}

Gtk::Button& switchButton(const GcloudAccount& account, std::function<void()> onSwitch) {
  // TRANSLATORS: a button that makes this account the active one.
  auto& button = *Gtk::manage(new Gtk::Button(ui::tr("Switch")));
  ui::named(button, "switch-" + account.account);
  button.set_image(ui::makeIcon("system-switch-user-symbolic", 16));
  button.set_always_show_image(true);
  button.set_valign(Gtk::ALIGN_CENTER);
  button.signal_clicked().connect(std::move(onSwitch));
  return button;
}

Gtk::Button& removeButton(const GcloudAccount& account, std::function<void()> onRemove) {
  auto& button = *Gtk::manage(new Gtk::Button());
  ui::named(button, "remove-" + account.account);
  button.set_image(ui::makeIcon("edit-delete-symbolic", 18, "tone-error"));
  button.set_relief(Gtk::RELIEF_NONE);
  // The button shows only an icon, so it is named from the action and the account's visible text.
  ui::nameItemControl(button, ui::tr("Remove account"), ui::visibleText(account.account));
  button.set_valign(Gtk::ALIGN_CENTER);
  button.signal_clicked().connect(std::move(onRemove));
  return button;
}

}  // namespace

// An exact comparison: any other status, including an empty one or "active" in lower case, counts
// as not active.
bool isActiveAccount(const GcloudAccount& account) {
  return account.status == "ACTIVE";
}

Gtk::Widget& makeAccountRow(const GcloudAccount& account, bool loading, AccountRowActions actions) {
  const bool active = isActiveAccount(account);
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  ui::named(row, "account-row-" + account.account);
  row.set_margin_top(6);
  row.set_margin_bottom(6);
  row.pack_start(avatar(active), Gtk::PACK_SHRINK);
  row.pack_start(title(account, active), Gtk::PACK_EXPAND_WIDGET);
  // The active account gets no Switch button; its onSwitch is then never moved out and is dropped
  // with `actions`.
  if (!active) {
    Gtk::Button& change = switchButton(account, std::move(actions.onSwitch));
    change.set_sensitive(!loading);
    row.pack_start(change, Gtk::PACK_SHRINK);
  }
  // Remove is offered for every account, the active one included.
  Gtk::Button& remove = removeButton(account, std::move(actions.onRemove));
  remove.set_sensitive(!loading);
  row.pack_start(remove, Gtk::PACK_SHRINK);
  return row;
}

}  // namespace torvane::app::features::accounts
