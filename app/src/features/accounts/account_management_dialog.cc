/*
 * Builds the account management dialog and keeps its content in step with the account holder, the
 * tunnel table and the sign-in wait. showAccountManagementDialog creates the content, puts its
 * spinner into the title row and starts the dialog without waiting for it. Every change of either
 * holder only requests a deferred render. render then reads the account state and updates the
 * spinner, banners, list and buttons in one pass, restoring keyboard focus if the rebuild took it.
 */
#include "app/src/features/accounts/account_management_dialog.h"

#include <gtkmm/separator.h>
#include <gtkmm/window.h>

#include <string>
#include <utility>
#include <vector>

#include "app/src/features/accounts/account_actions.h"
#include "app/src/features/accounts/account_row.h"
#include "app/src/features/common/failure_words.h"
#include "app/src/features/common/gcp_error_message.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/async/microtask.h"
#include "platform/ui/focus_keeper.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/widget_search.h"

namespace torvane::app::features::accounts {
namespace {

constexpr int kDialogWidth = 450;
constexpr int kListMaxHeight = 300;

void setUpIconButton(Gtk::Button& button, const std::string& name, const std::string& label,
                     const std::string& iconName) {
  ui::named(button, name);
  button.set_label(label);
  button.set_image(ui::makeIcon(iconName, 16));
  button.set_always_show_image(true);
}

}  // namespace

void showAccountManagementDialog(ScreenContext context) {
  // The content keeps this control too, so that its Close button can answer the dialog that
  // showDialog opens.
  auto control = std::make_shared<ui::DialogControl<bool>>();
  ui::DialogSpec<bool> spec;
  spec.frame.name = "account-management-dialog";
  spec.frame.title = ui::tr("Manage Accounts");
  spec.frame.iconName = "avatar-default-symbolic";
  auto* content = Gtk::manage(new AccountManagementDialog(context, control));
  spec.frame.content = content;
  spec.frame.titleWidgets = {&content->loadingIndicator()};
  // Every other control switches, adds or removes an account.
  spec.frame.initialFocus = &content->closeButton();
  spec.control = control;
  async::spawn(ui::showDialog(context.root, std::move(spec)), "account management dialog");
}

AccountManagementDialog::AccountManagementDialog(ScreenContext context,
                                                 std::shared_ptr<ui::DialogControl<bool>> control)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16),
      context_(context),
      control_(std::move(control)),
      signInWaiting_(context_, addButton_, "add-account-progress", "add-account-cancel", [this] {
        renderButtons(context_.container.read(state::accountProvider));
        renderer_.request();
      }) {
  set_size_request(kDialogWidth, -1);

  ui::named(spinner_, "accounts-loading");
  spinner_.set_size_request(16, 16);
  // set_no_show_all keeps a show_all on an ancestor from revealing these widgets; only render sets
  // whether they are visible.
  spinner_.set_no_show_all(true);

  ui::named(errorBox_, "accounts-error");
  errorBox_.set_no_show_all(true);
  // Shows the banner's own children now, since no_show_all would keep them hidden when the banner
  // itself is later made visible.
  errorBox_.show_all_children();
  pack_start(errorBox_, Gtk::PACK_SHRINK);

  ui::named(tunnelNote_, "tunnel-note");
  tunnelNote_.setText(ui::tr("Active tunnels will be disconnected when switching accounts."));
  tunnelNote_.set_no_show_all(true);
  tunnelNote_.show_all_children();
  pack_start(tunnelNote_, Gtk::PACK_SHRINK);

  ui::named(listScroll_, "account-list");
  listScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The list grows with its rows up to 300 pixels, then scrolls.
  listScroll_.set_max_content_height(kListMaxHeight);
  listScroll_.set_propagate_natural_height(true);
  listScroll_.add(list_);
  listScroll_.set_no_show_all(true);
  pack_start(listScroll_, Gtk::PACK_EXPAND_WIDGET);

  noAccounts_.set_text(ui::tr("No authenticated accounts found."));
  noAccounts_.set_halign(Gtk::ALIGN_CENTER);
  noAccounts_.set_margin_top(24);
  noAccounts_.set_margin_bottom(24);
  noAccounts_.set_no_show_all(true);
  pack_start(noAccounts_, Gtk::PACK_SHRINK);
  signInWaiting_.set_margin_top(24);
  signInWaiting_.set_margin_bottom(24);
  pack_start(signInWaiting_, Gtk::PACK_SHRINK);

  setUpIconButton(addButton_, "add-account-button", ui::tr("Add Account"), "contact-new-symbolic");
  addButton_.signal_clicked().connect([this] {
    // Each click starts its own coroutine; renderButtons disables this button while the accounts
    // load or a sign-in waits.
    async::spawn(context_.container.notifier(state::accountProvider).addAccount(), "account add");
  });
  setUpIconButton(refreshButton_, "refresh-accounts-button", ui::tr("Refresh"),
                  "view-refresh-symbolic");
  refreshButton_.signal_clicked().connect([this] {
    async::spawn(context_.container.notifier(state::accountProvider).refresh(), "account refresh");
  });
  ui::named(closeButton_, "close-button");
  closeButton_.set_label(ui::tr("Close"));
  // Closing destroys this content, so it waits until the button's handler has returned.
  closeButton_.signal_clicked().connect(
      [this] { async::postMicrotask([control = control_] { control->answer(true); }); });
  buttonRow_.pack_start(addButton_, Gtk::PACK_SHRINK);
  buttonRow_.pack_start(refreshButton_, Gtk::PACK_SHRINK);
  buttonRow_.pack_end(closeButton_, Gtk::PACK_SHRINK);
  pack_start(buttonRow_, Gtk::PACK_SHRINK);
  // Escape ends the sign-in under way rather than the dialog.
  signal_key_press_event().connect(sigc::mem_fun(signInWaiting_, &SignInWaiting::cancelOnEscape),
                                   false);

  // Both watches only request a render, so a burst of changes is drawn once; the render() below
  // draws the first state without waiting for a change.
  accountWatch_ = context_.container.watch(
      state::accountProvider, [this](const state::AccountState&) { renderer_.request(); });
  tunnelWatch_ = context_.container.watch(
      state::activeConnectionsProvider, [this](const state::TunnelTable&) { renderer_.request(); });
  render();
}

bool AccountManagementDialog::someTunnelConnected() {
  const state::TunnelTable tunnels = context_.container.read(state::activeConnectionsProvider);
  for (const state::TunnelTable::Entry& entry : tunnels.entries()) {
    // An empty entry is skipped; only the connected status counts.
    if (entry.second && entry.second->status == state::TunnelStatus::connected) return true;
  }
  return false;
}

void AccountManagementDialog::render() {
  // A rebuilt row or a disabled button would take the focus out of the dialog, and Escape with it.
  const bool hadFocus = ui::focusWithin(*this) != nullptr;
  // Kept by name, because the focused widget may be destroyed when the list is rebuilt.
  const std::string focusedName = ui::focusedNameWithin(*this);
  const state::AccountState accounts = context_.container.read(state::accountProvider);
  spinner_.set_visible(accounts.isLoading);
  if (accounts.isLoading) {
    spinner_.start();
  } else {
    spinner_.stop();
  }

  // A recognised error type gets its own message, otherwise the failure's general words are used;
  // the details come from the failure either way.
  if (accounts.error) {
    const common::FailureWords told = common::failureWords(*accounts.error);
    errorBox_.setText(common::gcpErrorMessage(accounts.errorType).value_or(told.words),
                      told.details);
  }
  errorBox_.set_visible(accounts.error.has_value());
  tunnelNote_.set_visible(someTunnelConnected());

  renderList(accounts);
  renderButtons(accounts);
  // Focus is restored only when it was inside the dialog before and this render lost it: first to
  // the widget with the same name, else to Close.
  if (hadFocus && ui::focusWithin(*this) == nullptr && !ui::refocusByName(*this, focusedName)) {
    closeButton_.grab_focus();
  }
}

void AccountManagementDialog::renderButtons(const state::AccountState& accounts) {
  // Add and Refresh are both off while the accounts load or a sign-in waits, so neither can start
  // another operation on top of them.
  const bool idle = !accounts.isLoading && !signInWaiting_.underWay();
  addButton_.set_sensitive(idle);
  refreshButton_.set_sensitive(idle);
}

void AccountManagementDialog::renderList(const state::AccountState& accounts) {
  // The rows are managed: destroying one takes it out of the list and frees it.
  for (Gtk::Widget* child : list_.get_children()) gtk_widget_destroy(child->gobj());
  const bool signingIn = signInWaiting_.underWay();
  // The list stays while loading even with no accounts yet, and a sign-in wait hides both the list
  // and the empty note. For example, loading with zero accounts shows the list, while idle with
  // zero accounts shows the note.
  const bool showList = !accounts.accounts.empty() || accounts.isLoading;
  listScroll_.set_visible(showList && !signingIn);
  noAccounts_.set_visible(!showList && !signingIn);
  bool first = true;
  for (const GcloudAccount& account : accounts.accounts) {
    if (!first) list_.pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
    first = false;
    const bool active = isActiveAccount(account);
    AccountRowActions actions{
        .onSwitch =
            [this, email = account.account] {
              async::spawn(switchAccountAndReport(context_, alive_.token(), email),
                           "account switch");
            },
        .onRemove = [this, email = account.account,
                     active] { confirmRemoveAccount(context_, *this, email, active); },
    };
    list_.pack_start(makeAccountRow(account, accounts.isLoading, std::move(actions)),
                     Gtk::PACK_SHRINK);
  }
  // Rows added after the dialog was first shown need their own show_all to become visible.
  list_.show_all();
}

}  // namespace torvane::app::features::accounts
