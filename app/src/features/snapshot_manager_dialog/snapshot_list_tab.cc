/*
 * Builds the snapshot tab's one page from what snapshotProvider holds for this VM: a spinner, a
 * failure with Retry, an empty message with Refresh, or a Refresh button above a scrolling column
 * of SnapshotCards. Changes to the provider and notices from SnapshotActions both go to renderer_,
 * whose callback is render(). Each render() throws away the whole page and builds a new one. Cards
 * reach the actions only through a weak pointer. Retry invalidates the provider, while Refresh
 * sets this VM again as the provider's instance.
 */
#include "app/src/features/snapshot_manager_dialog/snapshot_list_tab.h"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include <string>
#include <utility>

#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_card.h"
#include "platform/ui/colour.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::snapshot_manager_dialog {

using ui::tr;

namespace {

// A listing failure's words in a few lines; its raw text is under "Details".
constexpr int kFailureLines = 4;

}  // namespace

SnapshotListTab::SnapshotListTab(ScreenContext context, state::InstanceRef vm)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), context_(context), vm_(std::move(vm)) {
  ui::named(*this, "snapshot-list-tab");
  // The actions' callback redraws the page, so each card's busy state, read through isBusy when
  // the card is built, follows the actions.
  actions_ = std::make_shared<SnapshotActions>(context_, vm_, [this] { renderer_.request(); });
  // Any new provider value, for any VM, asks for a redraw, and render() picks out this VM's part
  // through snapshotsShownFor.
  subscription_ = context_.container.watch(
      state::snapshotProvider,
      [this](const torvane::state::AsyncValue<state::SnapshotList>&) { renderer_.request(); });
  // Draws once now from whatever the provider already holds. Later draws come only through
  // renderer_.
  render();
}

SnapshotListTab::~SnapshotListTab() {
  // Runs before the members go, while actions_ still exists. Cards hold only weak pointers to it.
  actions_->detach();
}

void SnapshotListTab::render() {
  const state::SnapshotsShown shown =
      snapshotsShownFor(context_.container.read(state::snapshotProvider), vm_);
  // The old page leaves the box before the unique_ptr replaces and deletes it, so the box never
  // keeps a deleted child.
  if (page_) remove(*page_);
  page_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  Gtk::Widget* view = nullptr;
  switch (shown.kind) {
    case state::SnapshotsShown::Kind::loading:
      view = &loadingView();
      break;
    case state::SnapshotsShown::Kind::failure:
      view = &failureView(shown.failureText);
      break;
    case state::SnapshotsShown::Kind::list:
      // snapshots is dereferenced only for the list kind. A list with no entries gets the empty
      // message, not an empty scroller.
      view = shown.snapshots->empty() ? &emptyView() : &listView(*shown.snapshots);
      break;
  }
  page_->pack_start(*view, Gtk::PACK_EXPAND_WIDGET);
  pack_start(*page_, Gtk::PACK_EXPAND_WIDGET);
  page_->show_all();
}

Gtk::Widget& SnapshotListTab::loadingView() {
  return common::centredSpinner("snapshot-list-loading");
}

Gtk::Widget& SnapshotListTab::failureView(const std::string& failureText) {
  // TRANSLATORS: %1 is the error message of why the VM's snapshots could not be listed.
  ui::LimitedText& text = common::failureText(ui::compose(tr("Error: %1"), {failureText}),
                                              kFailureLines, "snapshot-list-error-text");
  ui::addStyleClasses(text.summary(), ui::hueClassOf(ui::palette::red));
  Gtk::Button& retry =
      common::labelledButton("view-refresh-symbolic", tr("Retry"), "snapshot-list-retry");
  // Retry invalidates the provider, so it fetches again. The Refresh buttons instead go through
  // listAgain.
  retry.signal_clicked().connect(
      [this] { context_.container.invalidate(state::snapshotProvider); });
  return common::centredMessage("dialog-error-symbolic", ui::hueClassOf(ui::palette::red),
                                {&text, &retry}, "snapshot-list-error");
}

Gtk::Widget& SnapshotListTab::emptyView() {
  auto& text = common::makeText(tr("No snapshots for this VM"), "secondary");
  Gtk::Button& refresh =
      common::labelledButton("view-refresh-symbolic", tr("Refresh"), "snapshot-list-refresh");
  refresh.signal_clicked().connect([this] { listAgain(); });
  return common::centredMessage("camera-disabled-symbolic", "secondary", {&text, &refresh},
                                "snapshot-list-empty");
}

Gtk::Widget& SnapshotListTab::listView(const std::vector<GcpSnapshot>& snapshots) {
  auto& column = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  auto& refresh = *Gtk::manage(new Gtk::Button(tr("Refresh")));
  refresh.set_relief(Gtk::RELIEF_NONE);
  refresh.set_halign(Gtk::ALIGN_END);
  ui::addStyleClasses(refresh, "small");
  ui::named(refresh, "snapshot-list-refresh");
  refresh.signal_clicked().connect([this] { listAgain(); });
  column.pack_start(refresh, Gtk::PACK_SHRINK);

  auto& scroller = *Gtk::manage(new Gtk::ScrolledWindow());
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& cards = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  ui::named(cards, "snapshot-cards");
  cards.set_margin_end(8);
  for (const GcpSnapshot& snapshot : snapshots) {
    // The card callbacks copy only a weak pointer. A press after the actions are gone finds
    // nothing to lock and does nothing.
    const std::weak_ptr<SnapshotActions> actions = actions_;
    auto& card = *Gtk::manage(new SnapshotCard(
        snapshot, actions_->isBusy(snapshot.name),
        [actions, snapshot] {
          if (auto alive = actions.lock()) alive->restore(snapshot);
        },
        [actions, snapshot] {
          if (auto alive = actions.lock()) alive->remove(snapshot);
        }));
    cards.pack_start(card, Gtk::PACK_SHRINK);
  }
  scroller.add(cards);
  column.pack_start(scroller, Gtk::PACK_EXPAND_WIDGET);
  return column;
}

void SnapshotListTab::listAgain() {
  // Sets the same VM as the notifier's instance again, which is how Refresh asks for a new
  // listing.
  context_.container.notifier(state::snapshotProvider).setInstance(vm_);
}

}  // namespace torvane::app::features::snapshot_manager_dialog
