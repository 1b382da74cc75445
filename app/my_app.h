// The application root: the theme and language the settings ask for, the home screen, and the guard
// that asks before the window closes while terminal or file sessions are open.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "app/src/plugins/preference_store/preference_load_problem.h"
#include "app/src/services/window_control.h"
#include "platform/async/future.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/theme_controller.h"

namespace torvane::app {

class MyApp {
 public:
  MyApp(torvane::state::ProviderContainer& container, services::WindowControl& window);
  ~MyApp();
  MyApp(const MyApp&) = delete;
  MyApp& operator=(const MyApp&) = delete;

  ui::RootLayer& root() { return root_; }

  // The window's close request: closes at once without live sessions, else asks first.
  async::Future<void> onWindowClose();

  // Tells the user, in one snackbar, what went wrong loading the preferences and how many stored
  // project ids were left out for lying beyond the limit; nothing when all went well.
  void tellPreferenceProblems(const std::optional<plugins::PreferenceLoadProblem>& problem,
                              std::size_t projectIdsDropped);

 private:
  void applyTheme();
  void applyLocale();
  void build();

  torvane::state::ProviderContainer& container_;
  services::WindowControl& window_;
  ui::RootLayer root_;
  ui::ThemeController theme_;
  std::unique_ptr<Gtk::Widget> home_;
  torvane::state::Subscription themeSubscription_;
  torvane::state::Subscription localeSubscription_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace torvane::app
