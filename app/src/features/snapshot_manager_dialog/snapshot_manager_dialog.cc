/*
 * Hosts one VM's snapshot manager as a tool dialog of 700 by 580, titled with the VM's name and
 * zone. Its notebook holds two tabs, the snapshot list and Create, each given as a function that
 * makes the tab. The list tab's label shows how many snapshots there are. It is kept current
 * through a watch on snapshotProvider that asks counter_ to run updateCount. After the dialog's
 * first frame, the VM is set as snapshotProvider's instance, which starts the listing that both
 * the label and the list tab read.
 */
#include "app/src/features/snapshot_manager_dialog/snapshot_manager_dialog.h"

#include <memory>
#include <utility>

#include "app/src/features/common/one_page_notebook.h"
#include "app/src/features/common/tool_dialog.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/snapshot_manager_dialog/create_snapshot_tab.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_list_tab.h"
#include "app/src/state/snapshots/snapshot_notifier.h"
#include "platform/state/subscription.h"
#include "platform/ui/deferred_render.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::snapshot_manager_dialog {
namespace {

using ui::tr;

constexpr int kWidth = 700;
constexpr int kHeight = 580;

class SnapshotManagerDialog : public common::ToolDialogContent {
 public:
  SnapshotManagerDialog(ScreenContext context, state::InstanceRef vm,
                        std::shared_ptr<Control> control)
      : ToolDialogContent(context, control,
                          {"camera-photo-symbolic", tr("VM Snapshots"), vm.name + "  ·  " + vm.zone,
                           "snapshot-manager"},
                          kWidth, kHeight),
        context_(context),
        vm_(std::move(vm)) {
    // The label stays reachable through this pointer so updateCount can change its text after the
    // tab is added.
    listLabel_ = &ui::named(common::makeText(""), "snapshot-tab-list");
    ui::named(tabs_, "snapshot-tabs");
    tabs_.addTab(*listLabel_, [this] { return std::make_unique<SnapshotListTab>(context_, vm_); });
    tabs_.addTab(ui::named(common::makeText(tr("Create")), "snapshot-tab-create"),
                 [this] { return std::make_unique<CreateSnapshotTab>(context_, vm_); });
    // Called only after both tabs are added.
    tabs_.start();
    pack_start(tabs_, Gtk::PACK_EXPAND_WIDGET);

    subscription_ = context_.container.watch(
        state::snapshotProvider,
        [this](const torvane::state::AsyncValue<state::SnapshotList>&) { counter_.request(); });
    // Sets the label once now. Later updates come only through the watch.
    updateCount();
    // Listing starts only after the dialog has drawn its first frame.
    common::afterFirstFrame(
        *this, [this] { context_.container.notifier(state::snapshotProvider).setInstance(vm_); });
  }

 private:
  void updateCount() {
    const state::SnapshotsShown shown =
        snapshotsShownFor(context_.container.read(state::snapshotProvider), vm_);
    // Only a non-empty list is counted. Loading, failure and an empty list all show a plain
    // "Snapshots", while three snapshots show "Snapshots (3)".
    const bool counted =
        shown.kind == state::SnapshotsShown::Kind::list && !shown.snapshots->empty();
    listLabel_->set_text(
        // TRANSLATORS: %1 is the number of snapshots.
        counted ? ui::compose(tr("Snapshots (%1)"), {std::to_string(shown.snapshots->size())})
                : tr("Snapshots"));
  }

  ScreenContext context_;
  state::InstanceRef vm_;
  common::OnePageNotebook tabs_;
  // The notebook's.
  Gtk::Label* listLabel_ = nullptr;
  torvane::state::Subscription subscription_;
  ui::DeferredRender counter_{[this] {
    updateCount();
  }};
};

}  // namespace

async::Future<void> showSnapshotManager(ScreenContext context, state::InstanceRef vm) {
  return common::openToolDialog<SnapshotManagerDialog>(context, "snapshot-manager-dialog",
                                                       std::move(vm));
}

}  // namespace torvane::app::features::snapshot_manager_dialog
