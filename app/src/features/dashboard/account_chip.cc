/*
 * Provides the title bar's account button and the e-mail shortening it uses. AccountChip redraws
 * its whole content box in three cases: when it is built, when the watched account state changes,
 * and when the language changes. With no active account it shows a person icon, with a loading or
 * manage label as its name. Otherwise it shows the active account's shortened e-mail. When there
 * are several accounts, it also shows a blue icon and a "+N" pill for the others. Pressing it
 * always opens the account management dialog.
 */
#include "app/src/features/dashboard/account_chip.h"

#include <glibmm/ustring.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/stylecontext.h>

#include "app/src/features/accounts/account_management_dialog.h"
#include "app/src/state/accounts/account_notifier.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/language_change.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::dashboard {
namespace {

// An e-mail of up to this many characters is shown whole.
constexpr size_t kLongestShownEmail = 25;
// A longer one keeps this many characters plus "...", 26 in all. For example, a 30-character
// address shows its first 23 characters and then "...".
constexpr size_t kShortenedEmailKept = 23;
constexpr char kPersonIcon[] = "avatar-default-symbolic";

}  // namespace

std::string shortenedEmail(const std::string& email) {
  // Counted in characters: cutting a byte count could split a character in two.
  const Glib::ustring characters(email);
  if (characters.size() <= kLongestShownEmail) return email;
  return characters.substr(0, kShortenedEmailKept).raw() + "...";
}

AccountChip::AccountChip(ScreenContext context) : context_(context) {
  ui::named(*this, "action-account");
  set_relief(Gtk::RELIEF_NONE);
  set_valign(Gtk::ALIGN_CENTER);
  signal_clicked().connect([this] { accounts::showAccountManagementDialog(context_); });
  // Kept in a member so the watch lasts as long as the chip; every new state redraws it.
  accountsSubscription_ = context_.container.watch(
      state::accountProvider, [this](const state::AccountState& accounts) { render(accounts); });
  // The first drawing reads the current state directly instead of waiting for a change.
  render(context_.container.read(state::accountProvider));
  ui::onLanguageChanged(*this, [this] { render(context_.container.read(state::accountProvider)); });
}

void AccountChip::render(const state::AccountState& accounts) {
  // The button holds one child, the previous content box. It is taken out here and freed when
  // content_ is reassigned just below.
  if (content_) remove();
  content_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  Gtk::Box* row = content_.get();
  add(*row);
  // No active account: only the icon is drawn, and the control is named by its tooltip text.
  if (!accounts.activeAccount) {
    ui::nameIconControl(
        *this, accounts.isLoading ? ui::tr("Loading accounts…") : ui::tr("Manage Accounts"));
    row->pack_start(ui::named(ui::makeIcon(kPersonIcon, 16), "account-chip-icon"),
                    Gtk::PACK_SHRINK);
    show_all();
    return;
  }
  // The e-mail is now visible, so the tooltip that the no-account branch set up is turned off.
  set_has_tooltip(false);
  // Named by what it opens; the e-mail it shows is its description.
  get_accessible()->set_name(ui::tr("Manage Accounts"));
  get_accessible()->set_description(ui::visibleText(*accounts.activeAccount));
  const bool several = accounts.isMultiAccount();
  auto& icon =
      ui::named(ui::makeIcon(kPersonIcon, 18, several ? "hue-blue" : ""), "account-chip-icon");
  row->pack_start(icon, Gtk::PACK_SHRINK);
  auto& email = ui::named(
      *Gtk::manage(new Gtk::Label(ui::visibleText(shortenedEmail(*accounts.activeAccount)))),
      "account-chip-email");
  ui::addStyleClasses(email, "caption");
  row->pack_start(email, Gtk::PACK_SHRINK);
  if (several) {
    // Counts the accounts besides the active one; for example, three accounts give "+2".
    auto& pill = ui::makePill("+" + std::to_string(accounts.accountCount() - 1), "hue-blue");
    row->pack_start(ui::named(pill, "account-count-pill"), Gtk::PACK_SHRINK);
  }
  show_all();
}

}  // namespace torvane::app::features::dashboard
