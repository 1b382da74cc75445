/*
 * Builds the SFTP tab's body: a layout switch, the local pane beside the remote browser, and the
 * transfer queue's drawer, all sharing one queue made from the remote service. Drops from either
 * pane go through uploadDrop or downloadDrop. Both spawn runDrop, which awaits the dragged sources
 * and then gives handleDrop callbacks that reach the queue, the conflict dialog and the view's
 * liveness. A watch on the queue relists a pane once transfers into its folder have landed, and
 * tells any follower whether work is still queued or running. The alive flag, marked gone first in
 * the destructor, lets coroutines that outlive the view stop touching it.
 */
#include "app/src/features/sftp/dual_view/sftp_dual_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include <algorithm>
#include <utility>

#include "app/src/features/sftp/browser/file_picker.h"
#include "app/src/features/sftp/transfers/transfer_drop.h"
#include "app/src/services/unwrapped_failure.h"
#include "platform/async/failure.h"
#include "platform/async/unhandled_error.h"
#include "platform/sys/debug_log.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/first_control.h"
#include "platform/ui/language_change.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/widget_search.h"
#include "platform/ui/window_keys.h"

namespace torvane::app::features::sftp {
namespace {

// Builds the dialog's question, with the singular or plural form chosen by the count; for example,
// 3 gives "3 files already exist in the destination. What do you want to do?".
std::string conflictText(std::size_t clashing) {
  return ui::compose(
      // TRANSLATORS: %1 is the number of transferred files whose names the destination folder
      // already holds.
      ui::trn("%1 file already exists in the destination. What do you want to do?",
              "%1 files already exist in the destination. What do you want to do?", clashing),
      {std::to_string(clashing)});
}

// True while any item is still active or queued; done, failed and cancelled items count as
// finished, and an empty queue gives false.
bool transfersRunning(const TransferQueueState& queue) {
  return std::ranges::any_of(queue.items, [](const TransferItem& item) {
    return item.status == TransferStatus::active || item.status == TransferStatus::queued;
  });
}

}  // namespace

// queueProvider_ is made from services_.remote, so services_ must stay declared before it; the
// drawer, built next, watches that same provider.
SftpDualView::SftpDualView(ScreenContext context, SftpServices services, std::string title)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      context_(context),
      services_(std::move(services)),
      title_(std::move(title)),
      queueProvider_(createTransferQueueProvider(services_.remote)),
      drawer_(context.container, queueProvider_) {
  ui::named(*this, "sftp-dual-view");
  set_hexpand(true);
  set_vexpand(true);

  ui::addStyleClasses(switchRow_, "linked");
  ui::addStyleClasses(switchRow_, "sftp-layout-switch");
  switchRow_.set_margin_start(8);
  switchRow_.set_margin_top(4);
  switchRow_.set_margin_bottom(4);
  switchRow_.set_halign(Gtk::ALIGN_START);
  // Joining the two radio buttons into one group makes choosing one clear the other;
  // set_mode(false) draws them as toggle buttons, which the "linked" class joins into one control.
  classicChoice_.join_group(dualChoice_);
  for (Gtk::RadioButton* choice : {&dualChoice_, &classicChoice_}) {
    choice->set_mode(false);
    switchRow_.pack_start(*choice, Gtk::PACK_SHRINK);
  }
  ui::named(dualChoice_, "sftp-layout-dual");
  ui::named(classicChoice_, "sftp-layout-classic");
  dualChoice_.set_active(true);
  // Only dualChoice_ is connected, but it toggles whenever either button is chosen; comparing with
  // dual_ keeps setDual's own moves of the buttons from calling it again.
  dualChoice_.signal_toggled().connect([this] {
    if (dualChoice_.get_active() != dual_) setDual(dualChoice_.get_active());
  });
  pack_start(switchRow_, Gtk::PACK_SHRINK);
  pack_start(ui::styled(*Gtk::manage(new Gtk::Separator()), "sftp-divider"), Gtk::PACK_SHRINK);
  // The panes share the width by what they show, so that neither forces the other's minimum.
  pack_start(panes_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(drawer_, Gtk::PACK_SHRINK);
  // The upload callback dereferences browser_, which is set a few lines below, so the pane must
  // not call it during construction.
  localPane_ = std::make_unique<LocalPane>(
      [this](SourceProducer producer, std::string destination) {
        downloadDrop(std::move(producer), std::move(destination));
      },
      // Into the remote folder shown beside it, as a drop on that list outside its rows.
      [this](SourceProducer producer) {
        uploadDrop(std::move(producer), browser_->notifier().state().currentPath);
      });
  ui::styled(*localPane_, "sftp-split");
  panes_.pack_start(*localPane_, Gtk::PACK_EXPAND_WIDGET);
  // Drops on the remote browser carry a remote destination folder and become uploads.
  browser_ = std::make_unique<SftpBrowserBody>(
      context_, services_, title_, [this](SourceProducer producer, std::string destination) {
        uploadDrop(std::move(producer), std::move(destination));
      });
  panes_.pack_start(*browser_, Gtk::PACK_EXPAND_WIDGET);
  // On every queue change, landed_ first decides which pane to relist, and then the follower, if
  // any, hears whether work remains.
  queueSubscription_ =
      context_.container.watch(queueProvider_, [this](const TransferQueueState& queue) {
        relistLanded(queue);
        if (transfersHeard_) transfersHeard_(transfersRunning(queue));
      });
  relabel();
  ui::onLanguageChanged(*this, [this] { relabel(); });
  signal_key_press_event().connect([this](GdkEventKey* event) { return onKey(event); });
  show_all();
}

bool SftpDualView::onKey(GdkEventKey* event) {
  // Ctrl+Shift+T: the keyboard to the transfer queue, which the pointer reaches by sight.
  const bool queueKey = gdk_keyval_to_upper(event->keyval) == GDK_KEY_T &&
                        ui::shortcutModifiers(*event) == (GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  // Upper-casing the keyval makes both t and T match; any other key returns false and so goes on
  // to other handlers. Once the shortcut matches, the key is consumed even if no control in the
  // drawer can take the focus.
  if (!queueKey) return false;
  Gtk::Widget* rows = ui::findByName(drawer_, "sftp-transfer-rows");
  if (rows != nullptr && ui::canTakeFocus(*rows)) {
    rows->grab_focus();
  } else if (Gtk::Widget* first = ui::firstSafeControl(drawer_)) {
    ui::focusControl(*first);
  }
  return true;
}

// markGone comes first, so drops still awaiting sources or a dialog find the view gone; then only
// active items are cancelled. Exceptions are logged here because none may leave a destructor.
SftpDualView::~SftpDualView() {
  alive_.markGone();
  try {
    TransferQueueNotifier& queue = this->queue();
    for (const TransferItem& item : queue.state().items) {
      if (item.status == TransferStatus::active) queue.cancel(item.id);
    }
  } catch (...) {
    async::logUnhandledError("sftp view: cancelling the running transfer",
                             std::current_exception());
  }
}

// The new listener is called at once with the present state, so it need not wait for the next
// change; an empty function ends the reports, because the watch checks it before each call.
void SftpDualView::followTransfersRunning(std::function<void(bool running)> heard) {
  transfersHeard_ = std::move(heard);
  if (transfersHeard_) transfersHeard_(transfersRunning(queue().state()));
}

TransferQueueNotifier& SftpDualView::queue() {
  return context_.container.notifier(queueProvider_);
}

void SftpDualView::relabel() {
  dualChoice_.set_label("Dual");
  classicChoice_.set_label(ui::tr("Classic"));
}

void SftpDualView::setDual(bool dual) {
  // Back in view, the local folder may have changed meanwhile.
  if (dual && !dual_) localPane_->load();
  dual_ = dual;
  // Moving the radio button fires its toggled handler, which finds dual_ already updated and so
  // does nothing more.
  if (dualChoice_.get_active() != dual) (dual ? dualChoice_ : classicChoice_).set_active(true);
  // Hidden, the local pane keeps its folder for the next switch back; the browser stays as it is.
  localPane_->set_visible(dual);
}

// The local folder counts only in the dual layout; in the classic one, nullopt tells landed_ that
// there is no local folder on show to relist.
void SftpDualView::relistLanded(const TransferQueueState& queue) {
  const std::optional<std::string> localFolder =
      dual_ ? std::optional<std::string>(localPane_->currentFolder()) : std::nullopt;
  const LandedTransfers::Relist relist =
      landed_.take(queue, localFolder, browser_->notifier().state().currentPath);
  if (relist.local) localPane_->load();
  if (relist.remote) async::spawn(browser_->notifier().refresh(), "sftp listing");
}

// Both directions share runDrop; the token taken now lets it tell later whether the view still
// exists.
void SftpDualView::uploadDrop(SourceProducer producer, std::string destination) {
  async::spawn(runDrop(std::move(producer), std::move(destination), TransferDirection::upload,
                       alive_.token()),
               "sftp drop");
}

void SftpDualView::downloadDrop(SourceProducer producer, std::string destination) {
  async::spawn(runDrop(std::move(producer), std::move(destination), TransferDirection::download,
                       alive_.token()),
               "sftp drop");
}

async::Future<void> SftpDualView::runDrop(SourceProducer producer, std::string destination,
                                          TransferDirection direction, ui::AliveToken alive) {
  try {
    // Producing the sources may take time, and the view may be gone once they arrive; in that case
    // nothing more is done.
    std::vector<SourceFile> sources = co_await producer();
    if (!ui::isAlive(alive)) co_return;
    DropHandling handling;
    handling.remote = services_.remote;
    handling.askConflict = [this](std::size_t clashing) {
      return askConflict(clashing);
    };
    handling.viewShown = [alive] {
      return ui::isAlive(alive);
    };
    // The notifier is looked up once here; the queued and enqueue lambdas hold that pointer rather
    // than the view.
    TransferQueueNotifier* queue = &this->queue();
    handling.queued = [queue] {
      return queue->state().items;
    };
    handling.enqueue = [queue](std::vector<TransferItem> items) {
      queue->enqueue(std::move(items));
    };
    co_await handleDrop(std::move(handling), std::move(destination), direction, std::move(sources));
  } catch (...) {
    // Any failure, whether in producing the sources or in handling them, is logged. It reaches the
    // browser's error only while the view is alive, because browser_ is destroyed with the view.
    const std::string failure = async::printedForm(std::current_exception());
    sys::debugLog("⚠️ A drop between the panes failed: " + failure);
    if (ui::isAlive(alive)) {
      browser_->notifier().showError(ui::tr("Could not transfer the dropped files: ") +
                                     services::unwrappedFailure(failure));
    }
  }
}

// The dialog offers three buttons, Cancel, Skip existing and Overwrite all, each mapped to a
// ConflictChoice. The control is tied to this view with cancelWhenDestroyed, and the optional
// result leaves room for no choice at all.
async::Future<std::optional<ConflictChoice>> SftpDualView::askConflict(std::size_t clashing) {
  auto control = std::make_shared<ui::DialogControl<ConflictChoice>>();
  control->cancelWhenDestroyed(*this);
  // The question wraps at 60 characters and aligns left, so a long count or translation grows the
  // dialog's height rather than its width.
  auto* text = Gtk::manage(new Gtk::Label(conflictText(clashing)));
  text->set_line_wrap(true);
  text->set_max_width_chars(60);
  text->set_xalign(0);
  ui::named(*text, "sftp-conflict-text");
  ui::DialogSpec<ConflictChoice> spec;
  spec.frame.name = "sftp-conflict-dialog";
  spec.frame.title = ui::tr("Some files already exist");
  spec.frame.iconName = "dialog-question-symbolic";
  spec.frame.content = text;
  spec.buttons.push_back(
      {ui::tr("Cancel"), ConflictChoice::cancel, ui::Accent::none, "sftp-conflict-cancel"});
  spec.buttons.push_back({ui::tr("Skip existing"), ConflictChoice::skipExisting, ui::Accent::none,
                          "sftp-conflict-skip"});
  spec.buttons.push_back({ui::tr("Overwrite all"), ConflictChoice::overwriteAll, ui::Accent::none,
                          "sftp-conflict-overwrite"});
  spec.control = control;
  return ui::showDialog(context_.root, std::move(spec));
}

}  // namespace torvane::app::features::sftp
