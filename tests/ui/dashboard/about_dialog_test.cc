// The About dialog: its texts in both languages, and how it closes.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

// One language's expected About dialog, given to the test as its parameter: texts must each be
// found somewhere on screen, while edition and build are compared exactly with the chip and the
// build label.
struct AboutTexts {
  const char* label;
  bool spanish;
  std::vector<std::string> texts;
  std::string edition;
  std::string build;
};

// gtest calls this to print a parameter in its messages, so a failing case shows only its label
// instead of the struct's raw bytes.
void PrintTo(const AboutTexts& value, std::ostream* out) {
  *out << value.label;
}

class AboutDialogTexts : public DashboardTest, public ::testing::WithParamInterface<AboutTexts> {};

TEST_P(AboutDialogTexts, ShowsTheProductEditionAndNews) {
  // The language is set before anything is shown, so every text below is built in that language.
  useSpanish(GetParam().spanish);
  // A status with the CLI neither installed nor signed in is enough here: the About action needs
  // no account or project.
  programStatus({false}, {false});
  showDashboard();
  press("action-about");
  ASSERT_TRUE(shown("about-dialog"));
  // The dialog's accessible name is its localized title, so a screen reader announces it in the
  // chosen language.
  EXPECT_EQ(byName("about-dialog")->get_accessible()->get_name(),
            GetParam().spanish ? "Acerca de" : "About");
  EXPECT_EQ(textOf("about-product-name"), "Torvane");
  EXPECT_EQ(textOf("edition-chip"), GetParam().edition);
  EXPECT_EQ(textOf("about-build"), GetParam().build);
  // A missing text fails with the text itself as the message, which tells which line of the news
  // is absent.
  for (const std::string& text : GetParam().texts) EXPECT_TRUE(byText(text)) << text;
  EXPECT_TRUE(shown("app-logo"));
}

// The generator names each instance by its label, e.g. ".../English"; gtest accepts only letters,
// digits and underscores there, so a label must keep to those.
INSTANTIATE_TEST_SUITE_P(
    Languages, AboutDialogTexts,
    ::testing::Values(
        AboutTexts{"English",
                   false,
                   {"A native tool to simplify Google Cloud IAP connections on Linux.",
                    "TRV Editions — CalVer", "What's new in Edition 26H2:",
                    "• VM Labels display & label-based search", "• Suspend/Resume VM state",
                    "• SSHFS Mount, Database Clients, Windows Credentials", "Close"},
                   "Edition 26H2",
                   "Build 20260715.1"},
        AboutTexts{"Spanish",
                   true,
                   {"Una herramienta nativa para simplificar las conexiones IAP de Google Cloud "
                    "en Linux.",
                    "Ediciones de TRV — CalVer",
                    "Novedades de la edición 26H2:", "• Multicuenta y explorador de proyectos",
                    "• Diagnóstico de conectividad (10 comprobaciones)", "Cerrar"},
                   "Edición 26H2",
                   "Compilación 20260715.1"}),
    [](const auto& info) { return std::string(info.param.label); });

// English only; the whole text is compared, so each newline and the two-space indent of every
// bullet must match.
TEST_F(DashboardTest, TheEditionSchemeListsBothHalvesOfTheYear) {
  programStatus({false}, {false});
  showDashboard();
  press("action-about");
  EXPECT_EQ(textOf("about-editions"),
            "Editions follow a half-year cadence (YYH#):\n"
            "  • 26H1 — First half of 2026\n"
            "  • 26H2 — Second half of 2026 (current)\n"
            "Builds provide continuous fixes between editions.");
}

// Both ways of closing are checked on one dashboard: after Close the action must open the dialog
// again, and after Escape the body behind it is still the CLI-missing card.
TEST_F(DashboardTest, TheAboutDialogClosesWithCloseOrEscape) {
  programStatus({false}, {false});
  showDashboard();
  press("action-about");
  press("about-close");
  EXPECT_FALSE(shown("about-dialog"));
  press("action-about");
  ui::testing::pressKey(*byName("about-dialog"), GDK_KEY_Escape);
  // The key press is handled through the main loop, so settle runs it before visibility is read.
  settle();
  EXPECT_FALSE(shown("about-dialog"));
  EXPECT_TRUE(shown("cli-missing-card"));
}

}  // namespace
}  // namespace torvane::app::features::dashboard
