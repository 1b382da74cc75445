/*
 * Shows the tunnel table in a dialog with summary chips of counts, one card per tunnel, and a
 * footer to disconnect everything, clean up dead connections or close. The content box watches the
 * tunnel stats provider and, through a deferred renderer, rebuilds its whole page from a fresh
 * read, keeping keyboard focus where it was. The count badge and close icon live outside the page,
 * in the frame's title row, so they outlast rebuilds and are only updated. The footer actions run
 * as spawned coroutines. The disconnect one holds only its copied context, while the cleanup one
 * checks an alive token and the dialog control before touching the widgets again.
 */
#include "app/src/features/tunnel_manager/tunnel_manager_dialog.h"
#include "app/src/features/common/mounts_on_closing_tunnels.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/tunnel_manager/tunnel_badges.h"
#include "app/src/features/tunnel_manager/tunnel_card.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_stats.h"
#include "platform/async/failure.h"
#include "platform/state/subscription.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/deferred_render.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/focus_keeper.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/wrap_box.h"

namespace torvane::app::features::tunnel_manager {
namespace {

using Control = ui::DialogControl<bool>;
using ui::tr;

// `classes` colour the leading picture and the text together, e.g. "outlined tone-error".
Gtk::Button& makeFooterButton(Gtk::Widget& leading, const std::string& text,
                              std::string_view classes, const std::string& name) {
  // The leading widget is packed as given, so callers can pass an icon or a running spinner.
  // Everything is managed, so the button owns its content.
  auto& button = ui::styled(*Gtk::manage(new Gtk::Button()), classes);
  auto& content = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  content.pack_start(leading, Gtk::PACK_SHRINK);
  auto& label = *Gtk::manage(new Gtk::Label(text));
  content.pack_start(label, Gtk::PACK_SHRINK);
  button.add(content);
  ui::named(button, name);
  return button;
}

// The dialog's content; render replaces its single page child each time the table changes.
class TunnelManagerDialog : public Gtk::Box {
 public:
  TunnelManagerDialog(ScreenContext context, std::shared_ptr<Control> control)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL), context_(context), control_(std::move(control)) {
    set_size_request(560, -1);
    ui::named(countBadge_, "tunnel-count-badge");
    ui::addStyleClasses(countBadge_, "pill filled hue-blue");
    // Left out of show_all, so the badge stays hidden until render makes it visible for a
    // non-empty table.
    countBadge_.set_no_show_all(true);
    closeIcon_.set_relief(Gtk::RELIEF_NONE);
    closeIcon_.set_image(ui::makeIcon("window-close-symbolic", 16));
    ui::named(closeIcon_, "tunnel-manager-close");
    ui::nameIconControl(closeIcon_, tr("Close"));
    // Goes through the control that showTunnelManagerDialog also gives to the frame.
    closeIcon_.signal_clicked().connect([this] { control_->cancel(); });
    // Every change of the tunnel table redraws the dialog, a turn later, so a control whose
    // handler changed the table is never destroyed inside that handler.
    subscription_ = context_.container.watch(
        state::tunnelStatsProvider, [this](const state::TunnelStats&) { renderer_.request(); });
    // The first render runs synchronously, so the page exists before showTunnelManagerDialog hands
    // the content to the frame.
    render();
  }

  // For the frame's title row: how many tunnels there are, and a close button.
  Gtk::Widget& countBadge() { return countBadge_; }
  Gtk::Widget& closeIcon() { return closeIcon_; }

 private:
  void render() {
    // Reads the provider afresh instead of taking the watched value, so the constructor and the
    // deferred redraw build from the same source.
    stats_ = context_.container.read(state::tunnelStatsProvider);
    countBadge_.set_text(std::to_string(stats_.total));
    countBadge_.set_visible(stats_.total > 0);
    // The cards are built anew; the keyboard stays where it was, or in the dialog.
    const bool hadFocus = ui::focusWithin(*this) != nullptr;
    const std::string focusedName = ui::focusedNameWithin(*this);
    // The old page is detached before its unique_ptr is replaced. The replacement then destroys
    // it, and with it every managed card and button it held.
    if (page_) remove(*page_);
    page_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    // Example: with 3 tunnels the page holds the chips, 3 cards, a separator and the footer; with
    // 0 it holds only the empty-state hint.
    if (stats_.total > 0) {
      buildSummary(*page_);
      buildCards(*page_);
      page_->pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
      buildFooter(*page_);
    } else {
      buildEmptyState(*page_);
    }
    pack_start(*page_, Gtk::PACK_EXPAND_WIDGET);
    page_->show_all();
    // Focus is restored only if it was inside before and the rebuild lost it. The widget with the
    // same name in the new page is tried first, and the frame's first control second.
    if (hadFocus && ui::focusWithin(*this) == nullptr && !ui::refocusByName(*this, focusedName)) {
      if (std::shared_ptr<ui::DialogFrame> frame = control_->frame()) frame->focusFirstControl();
    }
  }

  // The Total and Healthy chips always appear; Errors and Reconnecting appear only when their
  // counts are above zero. The WrapBox lets the chips flow onto further lines.
  void buildSummary(Gtk::Box& page) {
    auto& chips = *Gtk::manage(new ui::WrapBox(8, 8));
    chips.add(makeSummaryChip(
        // TRANSLATORS: Counts of tunnels: %1 is the number of all tunnels.
        ui::compose(ui::trn("%1 Total", "%1 Total", stats_.total), {std::to_string(stats_.total)}),
        "hue-blue", "network-wired-symbolic", "summary-total"));
    // TRANSLATORS: %1 is the number of tunnels that answer their health checks.
    chips.add(makeSummaryChip(ui::compose(ui::trn("%1 Healthy", "%1 Healthy", stats_.connected),
                                          {std::to_string(stats_.connected)}),
                              "tone-success", "object-select-symbolic", "summary-healthy"));
    if (stats_.errors > 0) {
      // TRANSLATORS: %1 is the number of tunnels in an error state.
      chips.add(makeSummaryChip(ui::compose(ui::trn("%1 Error", "%1 Errors", stats_.errors),
                                            {std::to_string(stats_.errors)}),
                                "tone-error", "dialog-error-symbolic", "summary-errors"));
    }
    if (stats_.reconnecting > 0) {
      chips.add(makeSummaryChip(
          // TRANSLATORS: %1 is the number of tunnels being opened again.
          ui::compose(ui::trn("%1 Reconnecting", "%1 Reconnecting", stats_.reconnecting),
                      {std::to_string(stats_.reconnecting)}),
          "tone-warning", "view-refresh-symbolic", "summary-reconnecting"));
    }
    page.pack_start(chips, Gtk::PACK_SHRINK);
    page.pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
  }

  void buildCards(Gtk::Box& page) {
    auto& scroller = *Gtk::manage(new Gtk::ScrolledWindow());
    // There is no horizontal scrolling. Vertically the scroller grows with its cards up to 360 px,
    // then scrolls.
    scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller.set_propagate_natural_height(true);
    scroller.set_max_content_height(360);
    auto& cards = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
    // One clock reading serves all cards, so the times they show are measured from the same
    // instant within a render.
    const state::TimePoint now = context_.container.clock().now();
    for (const auto& [key, state] : stats_.entries) {
      cards.pack_start(*Gtk::manage(new TunnelCard(context_, key, *state, now)), Gtk::PACK_SHRINK);
    }
    scroller.add(cards);
    page.pack_start(scroller, Gtk::PACK_EXPAND_WIDGET);
  }

  // Shown in place of the summary, cards and footer when the table is empty, so Disconnect All and
  // Cleanup Zombies cannot be reached then.
  void buildEmptyState(Gtk::Box& page) {
    auto& empty = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
    ui::named(empty, "tunnel-manager-empty");
    empty.set_halign(Gtk::ALIGN_CENTER);
    empty.set_valign(Gtk::ALIGN_CENTER);
    empty.set_margin_top(32);
    empty.set_margin_bottom(32);
    empty.pack_start(ui::makeIcon("network-wired-symbolic", 64, "secondary"), Gtk::PACK_SHRINK);
    auto& heading =
        ui::styled(*Gtk::manage(new Gtk::Label(tr("No active tunnels"))), "large secondary");
    empty.pack_start(heading, Gtk::PACK_SHRINK);
    auto& hint =
        ui::styled(*Gtk::manage(new Gtk::Label(tr("Connect to an instance to create a tunnel"))),
                   "small secondary");
    empty.pack_start(hint, Gtk::PACK_SHRINK);
    page.pack_start(empty, Gtk::PACK_EXPAND_WIDGET);
  }

  void buildFooter(Gtk::Box& page) {
    auto& footer = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    auto& disconnectAll =
        makeFooterButton(ui::makeIcon("system-shutdown-symbolic", 16), tr("Disconnect All"),
                         "outlined tone-error destructive", "disconnect-all-button");
    // The count is read from stats_ at click time. The coroutine is static, so it does not capture
    // this.
    disconnectAll.signal_clicked().connect([this] {
      async::spawn(disconnectAllAfterConfirmation(context_, stats_.total),
                   "disconnect all tunnels");
    });
    footer.pack_start(disconnectAll, Gtk::PACK_SHRINK);

    Gtk::Widget* leading = nullptr;
    // While a cleanup runs, the button shows a spinner and is insensitive, so a second cleanup
    // cannot start from this dialog. The render after the flag is reset brings the icon back.
    if (cleaningUp_) {
      auto& spinner = *Gtk::manage(new Gtk::Spinner());
      spinner.set_size_request(18, 18);
      spinner.start();
      ui::named(spinner, "cleanup-zombies-spinner");
      leading = &spinner;
    } else {
      leading = &ui::makeIcon("edit-clear-all-symbolic", 16);
    }
    auto& cleanup = makeFooterButton(*leading, tr("Cleanup Zombies"), "", "cleanup-zombies-button");
    cleanup.set_sensitive(!cleaningUp_);
    cleanup.signal_clicked().connect([this] { async::spawn(cleanUpZombies(), "zombie cleanup"); });
    footer.pack_start(cleanup, Gtk::PACK_SHRINK);

    auto& close = *Gtk::manage(new Gtk::Button(tr("Close")));
    ui::named(close, "tunnel-manager-close-footer");
    close.signal_clicked().connect([this] { control_->cancel(); });
    // pack_end keeps Close at the far edge, apart from the two actions.
    footer.pack_end(close, Gtk::PACK_SHRINK);
    page.pack_start(footer, Gtk::PACK_SHRINK);
  }

  // A free-standing coroutine: it holds only what it was given, so the dialog may go while it
  // waits.
  static async::Future<void> disconnectAllAfterConfirmation(ScreenContext context, int total) {
    const std::string title = tr("Disconnect All Tunnels?");
    // TRANSLATORS: %1 is the number of open tunnels.
    const std::string text = ui::compose(ui::trn("This will close the %1 active tunnel.",
                                                 "This will close all %1 active tunnels.", total),
                                         {std::to_string(total)});
    const bool confirmed = co_await ui::confirm(context.root, title, text, tr("Cancel"),
                                                tr("Disconnect All"), ui::Accent::error);
    // The user's answer holds also when the dialog has closed meanwhile.
    if (!confirmed) co_return;
    // Keys come from the table as it is after the confirmation, not from the count shown in it, so
    // tunnels opened while the question was open are included.
    std::vector<std::string> keys;
    const state::TunnelTable table = context.container.read(state::activeConnectionsProvider);
    for (const auto& [key, entry] : table.entries()) keys.push_back(key);
    // If settling the mounts reports false, nothing is disconnected.
    if (!co_await common::settleMountsBeforeDisconnect(context, std::move(keys))) co_return;
    co_await context.container.notifier(state::activeConnectionsProvider).disconnectAll();
  }

  async::Future<void> cleanUpZombies() {
    // Copied into locals before the first await, so the coroutine can afterwards check whether the
    // dialog still exists without reading its members.
    const ui::AliveToken alive = alive_.token();
    const std::shared_ptr<Control> control = control_;
    ui::RootLayer& root = context_.root;
    // The flag is set and a redraw requested at once, so the spinner shows while the bridge call
    // runs.
    cleaningUp_ = true;
    renderer_.request();
    // A failure is told on the window, also once the manager is closed.
    const common::FailureTeller tell = common::failureTellerOn(root);

    std::string message;
    ui::Tone tone = ui::Tone::success;
    try {
      const wire::List<std::string> removed = co_await bridge::cleanupDeadConnections();
      // A list that tests false counts as zero removed.
      const std::size_t count = removed ? removed->size() : 0;
      // Example: 0 removed gives a neutral "No zombie tunnels found"; 2 gives a success "Cleaned
      // up 2 zombie tunnels".
      if (count == 0) {
        message = tr("No zombie tunnels found");
        tone = ui::Tone::neutral;
      } else {
        message = ui::compose(
            // TRANSLATORS: %1 is the number of tunnels whose process had died and that were
            // removed.
            ui::trn("Cleaned up %1 zombie tunnel", "Cleaned up %1 zombie tunnels", count),
            {std::to_string(count)});
      }
    } catch (...) {
      // An exception of any type becomes an error-toned message carrying its printed form.
      message =
          // TRANSLATORS: %1 is the error message of the failed cleanup.
          ui::compose(tr("Cleanup failed: %1"), {async::printedForm(std::current_exception())});
      tone = ui::Tone::error;
    }
    // Errors go to the window's failure teller before the liveness check, so they are reported
    // even after the dialog has closed. Other outcomes are shown only while it is open.
    if (tone == ui::Tone::error) tell(message);
    // Both checks are needed: the token tells whether this object still exists, and the control
    // whether the dialog is still open.
    if (!ui::isAlive(alive) || !control->isOpen()) co_return;
    if (tone != ui::Tone::error) {
      ui::showSnackbar(root, message, tone);
    }
    // Skipped when the dialog has gone, since cleaningUp_ and renderer_ belong to it.
    cleaningUp_ = false;
    renderer_.request();
  }

  ScreenContext context_;
  std::shared_ptr<Control> control_;
  // Hands out the tokens that coroutines check after an await.
  ui::AliveFlag alive_;
  torvane::state::Subscription subscription_;
  Gtk::Label countBadge_;
  Gtk::Button closeIcon_;
  // Owned here rather than managed, so render decides when the old page is destroyed.
  std::unique_ptr<Gtk::Box> page_;
  state::TunnelStats stats_;
  bool cleaningUp_ = false;
  // Declared last, so it is built after every member render uses and destroyed before them.
  ui::DeferredRender renderer_{[this] {
    render();
  }};
};

}  // namespace

// Builds the content first so its badge and close icon can go into the title row, then spawns the
// dialog without waiting. The same control is shared by the frame and the content.
void showTunnelManagerDialog(ScreenContext context) {
  auto control = std::make_shared<Control>();
  ui::DialogSpec<bool> spec;
  spec.frame.name = "tunnel-manager-dialog";
  spec.frame.title = tr("Tunnel Manager");
  spec.frame.iconName = "network-wired-symbolic";
  spec.frame.iconAccent = ui::Accent::primary;
  auto* content = Gtk::manage(new TunnelManagerDialog(context, control));
  spec.frame.content = content;
  spec.frame.titleWidgets = {&content->countBadge(), &content->closeIcon()};
  spec.control = control;
  async::spawn(ui::showDialog(context.root, std::move(spec)), "tunnel manager dialog");
}

}  // namespace torvane::app::features::tunnel_manager
