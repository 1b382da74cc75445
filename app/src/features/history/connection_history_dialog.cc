/*
 * Shows the connection history in a dialog. showConnectionHistoryDialog builds the content, puts
 * its Clear button in the title bar and shares a DialogControl that closes the dialog. The content
 * watches the history and the loaded projects, and rebuilds its rows through a deferred renderer.
 * Each row knows whether its instance is currently loaded. Activating a row selects that instance
 * and then closes the dialog. Clear asks for confirmation in a second dialog, which is cancelled
 * if the content is destroyed, and only then clears the history, reporting a storage failure.
 */
#include "app/src/features/history/connection_history_dialog.h"

#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <utility>
#include <vector>

#include "app/src/features/common/store_failure.h"
#include "app/src/features/history/history_row.h"
#include "app/src/state/history/connection_history_notifier.h"
#include "app/src/state/instances/multi_project_selected_instance_provider.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/async/microtask.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/focus_keeper.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/widget_search.h"

namespace torvane::app::features::history {
namespace {

constexpr int kContentWidth = 500;
constexpr int kContentHeight = 400;

async::Future<void> clearAfterConfirmation(ScreenContext context,
                                           std::shared_ptr<ui::DialogControl<bool>> control) {
  const async::Future<bool> confirmed =
      ui::confirm(context.root, ui::tr("Clear History"),
                  ui::tr("Are you sure you want to clear all connection history?"),
                  ui::tr("Cancel"), ui::tr("Clear"), ui::Accent::error, std::move(control));
  // A cancelled confirmation leaves the history untouched.
  if (!co_await confirmed) co_return;
  // tellStoreFailure reports a failed clearHistory to the user, prefixed with this text.
  co_await common::tellStoreFailure(
      context.root, ui::tr("Could not clear the history: "),
      context.container.notifier(state::connectionHistoryProvider).clearHistory());
}

Gtk::Label& greyText(const std::string& text, std::string_view size) {
  auto& label = ui::styled(*Gtk::manage(new Gtk::Label(text)), "secondary");
  ui::addStyleClasses(label, size);
  // Centred so that the empty state's wrapped lines line up under the icon.
  label.set_justify(Gtk::JUSTIFY_CENTER);
  return label;
}

}  // namespace

void showConnectionHistoryDialog(ScreenContext context) {
  auto control = std::make_shared<ui::DialogControl<bool>>();
  ui::DialogSpec<bool> spec;
  spec.frame.name = "connection-history-dialog";
  spec.frame.title = ui::tr("Connection History");
  spec.frame.iconName = "document-open-recent-symbolic";
  // The content is managed, so once placed in the frame its lifetime follows the dialog.
  auto* content = Gtk::manage(new ConnectionHistoryDialog(context, control));
  spec.frame.content = content;
  // The Clear button is shown in the title area but belongs to the content, which controls its
  // visibility.
  spec.frame.titleWidgets = {&content->clearButton()};
  spec.buttons.push_back({ui::tr("Close"), true, ui::Accent::none, "close-button"});
  spec.control = control;
  // The dialog runs on its own task; this function returns at once.
  async::spawn(ui::showDialog(context.root, std::move(spec)), "connection history dialog");
}

ConnectionHistoryDialog::ConnectionHistoryDialog(ScreenContext context,
                                                 std::shared_ptr<ui::DialogControl<bool>> control)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16), context_(context), control_(std::move(control)) {
  ui::named(clearButton_, "clear-history-button");
  ui::addStyleClasses(clearButton_, "destructive");
  // TRANSLATORS: removes every entry of the connection history.
  clearButton_.set_label(ui::tr("Clear"));
  clearButton_.set_image(ui::makeIcon("edit-delete-symbolic", 16));
  clearButton_.set_always_show_image(true);
  clearButton_.set_relief(Gtk::RELIEF_NONE);
  // no_show_all keeps the dialog's show_all from overriding the visibility that render sets.
  clearButton_.set_no_show_all(true);
  clearButton_.signal_clicked().connect([this] { confirmClear(); });

  auto& content = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  content.set_size_request(kContentWidth, kContentHeight);
  ui::named(emptyState_, "history-empty");
  emptyState_.set_valign(Gtk::ALIGN_CENTER);
  emptyState_.set_halign(Gtk::ALIGN_CENTER);
  emptyState_.pack_start(ui::makeIcon("document-open-recent-symbolic", 64, "secondary"),
                         Gtk::PACK_SHRINK);
  emptyState_.pack_start(greyText(ui::tr("No connection history"), "body"), Gtk::PACK_SHRINK);
  emptyState_.pack_start(greyText(ui::tr("Your recent connections will appear here"), "small"),
                         Gtk::PACK_SHRINK);
  emptyState_.set_no_show_all(true);
  // The children are shown here because no_show_all stops any later show_all from reaching them.
  emptyState_.show_all_children();
  content.pack_start(emptyState_, Gtk::PACK_EXPAND_WIDGET);

  ui::named(list_, "history-list");
  list_.set_selection_mode(Gtk::SELECTION_NONE);
  list_.signal_row_activated().connect([](Gtk::ListBoxRow* row) {
    // Rows that are not HistoryRow are ignored.
    if (auto* entry = dynamic_cast<HistoryRow*>(row)) entry->connectAgain();
  });
  listScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  listScroll_.add(list_);
  listScroll_.set_no_show_all(true);
  content.pack_start(listScroll_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(content, Gtk::PACK_EXPAND_WIDGET);

  // Both watches only request a render, so several changes lead to one rebuild. The projects
  // matter because they decide whether each row's instance is loaded.
  historyWatch_ = context_.container.watch(
      state::connectionHistoryProvider,
      [this](const std::vector<state::ConnectionHistoryEntry>&) { renderer_.request(); });
  projectsWatch_ =
      context_.container.watch(state::multiProjectProvider,
                               [this](const state::MultiProjectState&) { renderer_.request(); });
  render();
}

void ConnectionHistoryDialog::render() {
  // Rebuilt rows and a hidden "Clear" would take the focus out of the dialog, and Escape with it.
  const bool hadFocus = ui::focusWithin(*this) != nullptr;
  const std::string focusedName = ui::focusedNameWithin(*this);
  const std::vector<state::ConnectionHistoryEntry> history =
      context_.container.read(state::connectionHistoryProvider);
  const std::vector<state::ProjectAwareInstance> loaded =
      context_.container.read(state::multiProjectProvider).allInstances();
  const auto now = context_.container.clock().now();

  // With no history only the empty state shows; otherwise only the list and Clear.
  clearButton_.set_visible(!history.empty());
  emptyState_.set_visible(history.empty());
  listScroll_.set_visible(!history.empty());

  // The rows are managed: destroying one takes it out of the list and frees it.
  for (Gtk::Widget* child : list_.get_children()) gtk_widget_destroy(child->gobj());
  for (const state::ConnectionHistoryEntry& entry : history) {
    const std::string key = entry.uniqueKey();
    // Linear search through every loaded instance, matched by unique key.
    bool found = false;
    for (const state::ProjectAwareInstance& instance : loaded) {
      if (instance.uniqueKey() == key) {
        found = true;
        break;
      }
    }
    list_.append(
        *Gtk::manage(new HistoryRow(entry, found, now, [this, key] { connectAgain(key); })));
  }
  list_.show_all();
  // Focus is restored only if it was inside before and is now gone: first to a widget of the same
  // name, else to the frame's first control.
  if (hadFocus && ui::focusWithin(*this) == nullptr && !ui::refocusByName(*this, focusedName)) {
    if (std::shared_ptr<ui::DialogFrame> frame = control_->frame()) frame->focusFirstControl();
  }
}

void ConnectionHistoryDialog::connectAgain(const std::string& instanceKey) {
  for (const state::ProjectAwareInstance& instance :
       context_.container.read(state::multiProjectProvider).allInstances()) {
    // An instance no longer loaded is skipped; if none matches, nothing happens and the dialog
    // stays open.
    if (instance.uniqueKey() != instanceKey) continue;
    context_.container.notifier(state::multiProjectSelectedInstanceProvider).select(instance);
    // Closing destroys this content, so it waits until the row's handler has returned.
    async::postMicrotask([control = control_] { control->answer(true); });
    return;
  }
}

void ConnectionHistoryDialog::confirmClear() {
  auto control = std::make_shared<ui::DialogControl<bool>>();
  // If this content is destroyed while the confirmation is open, the confirmation is cancelled,
  // and clearAfterConfirmation then stops without clearing.
  control->cancelWhenDestroyed(*this);
  async::spawn(clearAfterConfirmation(context_, std::move(control)), "history clear");
}

}  // namespace torvane::app::features::history
