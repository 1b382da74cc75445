/*
 * Provides a title bar button that mirrors the auto-refresh state and switches it. render sets the
 * icon and the "auto-refresh-on" class on both the icon and the button, and names the control. It
 * runs at construction, on every state change and on every language change. A press toggles the
 * state through the provider's notifier. It then announces the result in a two-second snackbar,
 * choosing the wording from the state the button was last drawn with.
 */
#include "app/src/features/dashboard/auto_refresh_toggle.h"

#include <gtkmm/stylecontext.h>

#include <chrono>
#include <string>

#include "platform/ui/accessible_name.h"
#include "platform/ui/language_change.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::dashboard {
namespace {

using ui::tr;

constexpr char kOnClass[] = "auto-refresh-on";
constexpr std::chrono::milliseconds kAnnouncementDuration{2000};

// The interval's count as decimal text; the texts that use it append "s", so 30 becomes "30s".
std::string seconds(const state::AutoRefreshState& autoRefresh) {
  return std::to_string(autoRefresh.interval.count());
}

}  // namespace

AutoRefreshToggle::AutoRefreshToggle(ScreenContext context) : context_(context) {
  ui::named(*this, "action-auto-refresh");
  set_relief(Gtk::RELIEF_NONE);
  set_valign(Gtk::ALIGN_CENTER);
  // Set here and again after every icon change in render, so the icon stays at 16 pixels.
  icon_.set_pixel_size(16);
  ui::named(icon_, "auto-refresh-icon");
  add(icon_);
  signal_clicked().connect([this] { onPressed(); });
  autoRefreshSubscription_ = context_.container.watch(
      state::autoRefreshProvider,
      [this](const state::AutoRefreshState& autoRefresh) { render(autoRefresh); });
  render(context_.container.read(state::autoRefreshProvider));
  ui::onLanguageChanged(*this,
                        [this] { render(context_.container.read(state::autoRefreshProvider)); });
}

void AutoRefreshToggle::render(const state::AutoRefreshState& autoRefresh) {
  drawnEnabled_ = autoRefresh.enabled;
  // Applied to both the icon and the button, so styling can target either one.
  ui::setStyleClass(icon_, kOnClass, drawnEnabled_);
  ui::setStyleClass(*this, kOnClass, drawnEnabled_);
  if (drawnEnabled_) {
    icon_.set_from_icon_name("emblem-synchronizing-symbolic", Gtk::ICON_SIZE_BUTTON);
    // TRANSLATORS: %1 is the number of seconds between two reloads.
    const std::string name = ui::compose(tr("Auto-refresh enabled (%1s)"), {seconds(autoRefresh)});
    ui::nameIconControl(*this, name);
  } else {
    icon_.set_from_icon_name("view-refresh-symbolic", Gtk::ICON_SIZE_BUTTON);
    ui::nameIconControl(*this, tr("Enable auto-refresh"));
  }
  icon_.set_pixel_size(16);
}

void AutoRefreshToggle::onPressed() {
  // Read before toggle(), since a watch callback run during it would redraw the button and
  // overwrite drawnEnabled_.
  const bool wasEnabled = drawnEnabled_;
  context_.container.notifier(state::autoRefreshProvider).toggle();
  ui::SnackbarSpec announcement;
  announcement.duration = kAnnouncementDuration;
  if (wasEnabled) {
    announcement.text = tr("Auto-refresh disabled");
    announcement.iconName = "media-playback-pause-symbolic";
    announcement.tone = ui::Tone::warning;
  } else {
    // Read after toggling, so the announcement gives the interval now in effect.
    const std::string interval = seconds(context_.container.read(state::autoRefreshProvider));
    // TRANSLATORS: %1 is the number of seconds between two reloads.
    announcement.text = ui::compose(tr("Auto-refresh enabled (%1s interval)"), {interval});
    announcement.iconName = "media-playback-start-symbolic";
    announcement.tone = ui::Tone::success;
  }
  // The announcement is shown whichever way the toggle went, warning-toned when it was switched
  // off and success-toned when switched on.
  ui::showSnackbar(context_.root, std::move(announcement));
}

}  // namespace torvane::app::features::dashboard
