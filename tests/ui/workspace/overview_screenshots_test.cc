// Pictures of an overview tab for people to look at, in the light and the dark theme: a running
// VM with its details, a healthy and a reconnecting tunnel, and its actions. The test checks that
// each picture was written.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/src/services/app_stylesheet.h"
#include "platform/ui/theme_controller.h"
#include "tests/ui/screenshots/window_capture.h"
#include "tests/ui/workspace/overview_test_support.h"

namespace torvane::app::features::workspace {
namespace {

using namespace std::chrono_literals;

TEST_F(OverviewTest, ScreenshotsInBothThemes) {
  state::TunnelState healthy = tunnelIn(state::TunnelStatus::connected, 22, 40022);
  healthy.connectedAt = clock_.now() - 754s;
  healthy.lastHealthCheck = clock_.now() - 20s;
  healthy.latencyMs = 38;
  state::TunnelState reconnecting = tunnelIn(state::TunnelStatus::reconnecting, 3389, 40389);
  reconnecting.connectedAt = clock_.now() - 3h - 5min;
  reconnecting.lastHealthCheck = clock_.now() - 2min;
  reconnecting.reconnectAttempts = 2;
  reconnecting.latencyMs = 240;
  auto* window = dynamic_cast<Gtk::Window*>(root().get_toplevel());
  ASSERT_NE(window, nullptr);
  window->resize(1280, 1100);
  for (const auto& [mode, file] : {std::pair{ui::ThemeMode::light, "overview-tab-light.png"},
                                   std::pair{ui::ThemeMode::dark, "overview-tab-dark.png"}}) {
    ui::ThemeController theme(services::appStylesheet(),
                              std::make_unique<ui::FixedColourSchemeSource>(), mode);
    workspace().openSsh(detailedVm());
    openOverview();
    setTable({{"proj-a:zone-a:web:22", healthy}, {"proj-a:zone-a:web:3389", reconnecting}});
    for (int i = 0; i < 30; ++i) settle();
    EXPECT_TRUE(
        accounts::writeWindowPng(*window, std::filesystem::path(TORVANE_SCREENSHOT_DIR) / file))
        << file;
    for (const auto& session : value().sessions) workspace().close(session.id);
    settle();
  }
}

}  // namespace
}  // namespace torvane::app::features::workspace
