/*
 * Rebuilds the stored-credentials page from scratch on each render: it deletes every widget in the
 * column, then packs either an empty-list message or a Clear All button followed by one expandable
 * tile per credential. Deleting one credential and clearing all run as coroutines that ask for
 * confirmation, record their place in the dialog's shared OutcomePlace, and wait on the
 * credentials notifier. The state carries one error, and the outcome place decides where it shows:
 * inside the tile it belongs to, or at the top of the page. Open tiles are remembered by key in
 * expanded_, so a rebuild keeps them open.
 */
#include "app/src/features/windows_credentials_dialog/stored_credentials_tab.h"

#include <gtkmm/image.h>

#include <utility>

#include "app/src/features/common/expandable_tile.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/windows_credentials_dialog/credential_card.h"
#include "app/src/state/windows_credentials/windows_credentials_notifier.h"
#include "platform/ui/colour.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::windows_credentials_dialog {
namespace {

using ui::tr;

// Outcome place of Clear All. A deletion's failure also shows under this button once its tile has
// left the list.
constexpr char kClearAll[] = "clear-all";
// Every deletion's place begins with this prefix, so startsWith tells any deletion's outcome apart
// from Clear All's.
constexpr char kTilePrefix[] = "credential:";

// Project, zone, instance and user joined by newlines. Two accounts on one VM therefore open and
// close separately, and the key still matches after the list changes order or length.
std::string tileKey(const WindowsCredential& credential) {
  return credential.projectId + "\n" + credential.zone + "\n" + credential.instanceName + "\n" +
         credential.username;
}

// Where a deletion's outcome shows: the tile of that VM's credential.
std::string tilePlace(const WindowsCredential& credential) {
  // The user name is left out, so a failure placed here shows in each tile of that VM.
  return kTilePrefix + credential.projectId + "\n" + credential.zone + "\n" +
         credential.instanceName;
}

// Gtk::manage gives the box to the container it is packed into. The next render's column clear
// destroys it.
common::MessageBox& failureBox(const std::string& text, const std::string& name) {
  auto& box = *Gtk::manage(new common::MessageBox("dialog-error-symbolic", ui::palette::red, name));
  box.setFailure(text);
  return box;
}

}  // namespace

StoredCredentialsTab::StoredCredentialsTab(ScreenContext context, WindowsDialogShared& shared,
                                           common::OutcomePlace& outcome)
    : ToolPage("windows-stored-tab", 8), context_(context), shared_(shared), outcome_(outcome) {}

void StoredCredentialsTab::render(const state::WindowsCredentialsState& state) {
  // Deleting managed children also removes them from the column. Nothing from the previous state
  // survives except expanded_.
  for (Gtk::Widget* child : column().get_children()) delete child;
  // True when the current outcome place belongs to a credential that is still listed.
  bool inTile = false;
  for (const WindowsCredential& credential : state.credentials) {
    inTile = inTile || outcome_.is(tilePlace(credential));
  }
  // Clear All's failure, and a deletion's whose tile has gone, show at the top of the page.
  const bool atTop = outcome_.is(kClearAll) || (outcome_.startsWith(kTilePrefix) && !inTile);
  // Called in two positions: above the empty-list message, or just under Clear All.
  const auto showTopFailure = [&] {
    // An error only shows here when the outcome is placed at the top. An error from an action
    // begun elsewhere, such as on the generate page, does not show on this page.
    if (state.error && atTop) {
      column().pack_start(failureBox(*state.error, "windows-stored-error"), Gtk::PACK_SHRINK);
    }
  };
  // With no credentials there is no Clear All button. A failed deletion that emptied the list
  // still shows, because inTile stays false, which puts its prefix at the top.
  if (state.credentials.empty()) {
    showTopFailure();
    Gtk::Label& none = common::makeText(tr("No stored credentials"), "bold");
    Gtk::Label& hint = common::makeText(tr("Generate a password for a Windows VM to store it here"),
                                        "secondary small");
    column().pack_start(common::centredMessage("dialog-password-symbolic", "secondary",
                                               {&none, &hint}, "windows-no-credentials"),
                        Gtk::PACK_EXPAND_WIDGET);
    column().show_all();
    return;
  }
  Gtk::Button& clear =
      common::labelledButton("edit-clear-all-symbolic", tr("Clear All"), "windows-clear-all");
  ui::addStyleClasses(clear, ui::hueClassOf(ui::palette::red));
  clear.set_halign(Gtk::ALIGN_END);
  // Only Clear All waits out a load. The Delete buttons stay enabled.
  clear.set_sensitive(!state.isLoading);
  clear.signal_clicked().connect([this] { async::spawn(clearAll(), "Windows credentials clear"); });
  column().pack_start(clear, Gtk::PACK_SHRINK);
  showTopFailure();
  // The index only names the widgets. Expansion follows tileKey, not position.
  for (size_t i = 0; i < state.credentials.size(); ++i) {
    column().pack_start(makeTile(state.credentials[i], i, state.error), Gtk::PACK_SHRINK);
  }
  column().show_all();
}

Gtk::Widget& StoredCredentialsTab::makeTile(const WindowsCredential& credential, size_t index,
                                            const std::optional<std::string>& error) {
  // Marks the tile of the VM the dialog was opened for.
  const bool current = shared_.isDialogVm(credential);
  const std::string name = "windows-credential-" + std::to_string(index);
  auto& tile = ui::named(*Gtk::manage(new common::ExpandableTile()), name);
  if (current) ui::addStyleClasses(tile, "tool-current");

  tile.setHeader(common::toolTileHeader("computer-symbolic", credential.instanceName,
                                        credential.username + " @ " + credential.projectId, current,
                                        name));

  auto& body = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  body.pack_start(credentialCard(context_, shared_, credential, name + "-card"), Gtk::PACK_SHRINK);
  Gtk::Button& remove =
      common::labelledButton("user-trash-symbolic", tr("Delete"), name + "-delete");
  ui::addStyleClasses(remove, ui::hueClassOf(ui::palette::red));
  remove.set_halign(Gtk::ALIGN_END);
  // The credential is captured by value, because the next render replaces the state it came from.
  remove.signal_clicked().connect([this, credential] {
    async::spawn(deleteCredential(credential), "Windows credential deletion");
  });
  body.pack_start(remove, Gtk::PACK_SHRINK);
  // Only the tile whose place matches the outcome gets the error box.
  if (error && outcome_.is(tilePlace(credential))) {
    body.pack_start(failureBox(*error, name + "-error"), Gtk::PACK_SHRINK);
  }
  tile.setBody(body);

  // Each toggle updates expanded_, so the tile built by the next render starts the same way.
  const std::string key = tileKey(credential);
  tile.setExpanded(expanded_.contains(key));
  tile.signalToggled().connect([this, &tile, key] {
    if (tile.expanded()) {
      expanded_.insert(key);
    } else {
      expanded_.erase(key);
    }
  });
  return tile;
}

async::Future<void> StoredCredentialsTab::deleteCredential(WindowsCredential credential) {
  // Taken before the first wait so stillOpen can tell, after each wait, whether this page still
  // exists.
  const ui::AliveToken alive = alive_.token();
  // Held in locals before the waits, so the steps after them reach the shared data and notifier
  // without going through this.
  WindowsDialogShared& shared = shared_;
  state::WindowsCredentialsNotifier& holder =
      context_.container.notifier(state::windowsCredentialsProvider);
  // Worded before the wait: a brace list cannot live across it.
  const std::string question =
      // TRANSLATORS: %1 is a Windows user name, %2 the VM's name.
      ui::compose(tr("Are you sure you want to delete the stored credential for %1@%2?"),
                  {ui::visibleText(credential.username), ui::visibleText(credential.instanceName)});
  const bool confirmed = co_await ui::confirm(context_.root, tr("Delete Credential"), question,
                                              tr("Cancel"), tr("Delete"), ui::Accent::error);
  // The user's answer holds also when the dialog has closed meanwhile.
  if (!confirmed) co_return;
  // Recorded before the deletion so a render during the wait already places its failure in this
  // tile. It is recorded again after the wait, in case another action took the place meanwhile.
  const std::string place = tilePlace(credential);
  if (stillOpen(alive, shared)) outcome_.actedOn(place);
  // Named, not a brace list: a coroutine argument made from one is destroyed twice (GCC 12).
  state::InstanceRef vm{credential.projectId, credential.zone, credential.instanceName};
  co_await holder.deleteCredential(std::move(vm), credential.username);
  if (!stillOpen(alive, shared)) co_return;
  outcome_.actedOn(place);
  // Also after a failed deletion: the dialog no longer vouches for it. Another account's
  // credential shown there stays.
  if (shared.isDialogVm(credential) && shared.current &&
      shared.current->username == credential.username) {
    shared.current.reset();
    // Calls requestRender, so both pages drop the cleared credential.
    shared.changed();
  }
}

// Follows the same pattern as deleteCredential, with the fixed kClearAll place.
async::Future<void> StoredCredentialsTab::clearAll() {
  const ui::AliveToken alive = alive_.token();
  WindowsDialogShared& shared = shared_;
  state::WindowsCredentialsNotifier& holder =
      context_.container.notifier(state::windowsCredentialsProvider);
  const bool confirmed = co_await ui::confirm(
      context_.root, tr("Clear All Credentials"),
      tr("Are you sure you want to delete ALL stored Windows credentials? This action cannot be "
         "undone."),
      tr("Cancel"), tr("Clear All"), ui::Accent::error);
  // The user's answer holds also when the dialog has closed meanwhile.
  if (!confirmed) co_return;
  // Recorded before and after the wait, for the same reason as in a single deletion.
  if (stillOpen(alive, shared)) outcome_.actedOn(kClearAll);
  co_await holder.clearAll();
  if (!stillOpen(alive, shared)) co_return;
  outcome_.actedOn(kClearAll);
  // The shown credential is dropped unconditionally, even after a failed clear.
  shared.current.reset();
  shared.changed();
}

}  // namespace torvane::app::features::windows_credentials_dialog
