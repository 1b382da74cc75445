/*
 * Builds the application root and keeps it in step with the settings. The constructor watches the
 * theme and locale providers, applies both current values, and only then builds the dashboard. The
 * window's close requests are routed to onWindowClose, which asks for confirmation while sessions
 * are live. The shared alive_ flag lets that coroutine learn, after the dialog returns, whether
 * MyApp was destroyed meanwhile. tellPreferenceProblems folds the start-up preference problems
 * into a single warning snackbar.
 */
#include "app/my_app.h"

#include "app/l10n/gen/app_localizations.h"
#include "app/src/features/common/preference_problem_text.h"
#include "app/src/features/dashboard/dashboard_screen.h"
#include "app/src/services/app_stylesheet.h"
#include "app/src/state/settings/locale_provider.h"
#include "app/src/state/settings/theme_mode_provider.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/texts.h"

namespace torvane::app {
namespace {

// It names a file, which takes a while to read.
constexpr std::chrono::seconds kPreferenceProblemDuration{12};

ui::ThemeMode toUiMode(state::AppThemeMode mode) {
  switch (mode) {
    case state::AppThemeMode::light:
      return ui::ThemeMode::light;
    case state::AppThemeMode::dark:
      return ui::ThemeMode::dark;
    case state::AppThemeMode::system:
      return ui::ThemeMode::system;
  }
  // Reached only for a value outside the three enumerators, which then follows the system.
  return ui::ThemeMode::system;
}

}  // namespace

MyApp::MyApp(torvane::state::ProviderContainer& container, services::WindowControl& window)
    : container_(container),
      window_(window),
      root_(container.clock()),
      theme_(services::appStylesheet()) {
  // The widget name lets stylesheet rules select the root as #app-root.
  root_.set_name("app-root");
  themeSubscription_ = container_.watch(state::themeModeProvider,
                                        [this](const state::AppThemeMode&) { applyTheme(); });
  // A change of language re-words the screens in place (ui::signalLanguageChanged).
  localeSubscription_ = container_.watch(
      state::localeProvider, [this](const std::optional<std::string>&) { applyLocale(); });
  // The subscriptions react only to later changes, so the current theme and language are applied
  // here. build comes after them so the dashboard is created under both.
  applyTheme();
  applyLocale();
  build();
  // The listener captures this; the destructor clears it so no close request reaches a destroyed
  // MyApp.
  window_.setCloseListener([this] { async::spawn(onWindowClose(), "window close"); });
}

MyApp::~MyApp() {
  *alive_ = false;
  window_.setCloseListener({});
}

void MyApp::applyTheme() {
  theme_.setMode(toUiMode(container_.read(state::themeModeProvider)));
}

void MyApp::applyLocale() {
  // An empty locale setting means "follow the desktop": resolveLocale then walks the desktop's
  // preferred list.
  ui::setActiveLanguage(
      resolveLocale(container_.read(state::localeProvider), desktopPreferredLocales()));
}

void MyApp::build() {
  auto home = std::make_unique<features::dashboard::DashboardScreen>(
      features::ScreenContext{root_, container_});
  root_.setContent(*home);
  home->show_all();
  // home_ owns the screen so it lives as long as the root that shows it.
  home_ = std::move(home);
}

void MyApp::tellPreferenceProblems(const std::optional<plugins::PreferenceLoadProblem>& problem,
                                   std::size_t projectIdsDropped) {
  // With a load problem and 3 dropped ids, the text is the problem's line, a newline, then the
  // limit line. With only dropped ids, it is the limit line alone.
  std::string text = problem ? features::common::preferenceProblemText(*problem) : std::string();
  if (projectIdsDropped > 0) {
    text += (text.empty() ? "" : "\n") + features::common::projectLimitText(projectIdsDropped);
  }
  // When there is nothing to tell, no snackbar is shown.
  if (text.empty()) return;
  ui::SnackbarSpec spec;
  spec.text = std::move(text);
  spec.tone = ui::Tone::warning;
  spec.duration = kPreferenceProblemDuration;
  ui::showSnackbar(root_, std::move(spec));
}

async::Future<void> MyApp::onWindowClose() {
  // The copy is taken before any co_await, so the flag outlives this object.
  const std::shared_ptr<bool> alive = alive_;
  state::WorkspaceNotifier& workspace = container_.notifier(state::workspaceProvider);
  // When the root is not inside a real toplevel window, no dialog is shown and the window closes
  // directly.
  const bool placed = root_.get_toplevel() && root_.get_toplevel()->get_is_toplevel();
  if (workspace.hasLiveSessions() && placed) {
    const std::size_t count = workspace.liveSessionCount();
    // The English text has one form for every count.
    const std::string question =
        // TRANSLATORS: %1 is the number of open SSH and SFTP tabs.
        ui::compose(ui::trn("You have %1 active session. Close anyway?",
                            "You have %1 active sessions. Close anyway?", count),
                    {std::to_string(count)});
    const bool closeAnyway =
        co_await ui::confirm(root_, ui::tr("Close app?"), question, ui::tr("Cancel"),
                             ui::tr("Close anyway"), ui::Accent::error);
    // A cancelled dialog, or a MyApp destroyed while it was open, stops here without touching
    // window_.
    if (!*alive || !closeAnyway) co_return;
  }
  co_await window_.destroy();
}

}  // namespace torvane::app
