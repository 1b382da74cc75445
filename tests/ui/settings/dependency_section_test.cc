// The system dependencies section: loading, each tool's row, and a failed look-up.
#include <gtest/gtest.h>
#include <gtkmm/image.h>

#include <chrono>

#include "tests/ui/settings/settings_dialog_fixture.h"

namespace torvane::app::features::settings {
namespace {

using namespace std::chrono_literals;

using DependencySectionTest = SettingsDialogTest;

// The icon name and the image found at a dependency row's mark; image stays null when that widget
// is not an image.
struct Mark {
  std::string iconName;
  Gtk::Image* image = nullptr;
};

// A missing or non-image widget gives an empty name and a null image, so the checks fail with a
// message instead of dereferencing null.
Mark markOf(Gtk::Widget* widget) {
  auto* image = dynamic_cast<Gtk::Image*>(widget);
  if (image == nullptr) return {"", nullptr};
  return {image->get_icon_name(), image};
}

TEST_F(DependencySectionTest, ASpinnerShowsUntilEveryCheckHasAnswered) {
  // Holding the sshfs check keeps one look-up unanswered, so the section must show its spinner
  // even after the other checks are done.
  core().hold(testing::op("getSshfsStatus"));
  open();
  EXPECT_NE(byName("settings-dependencies-loading"), nullptr);
  EXPECT_EQ(byName("settings-dependencies"), nullptr);
  // releaseOne reports whether a held call was found and released; settle then lets its answer
  // reach the section.
  ASSERT_TRUE(core().releaseOne(testing::op("getSshfsStatus")));
  settle();
  EXPECT_EQ(byName("settings-dependencies-loading"), nullptr);
  EXPECT_NE(byName("settings-dependencies"), nullptr);
}

TEST_F(DependencySectionTest, EachToolShowsItsMarkAndStatus) {
  struct Case {
    const char* row;
    const char* label;
    const char* iconName;
    const char* markHue;
    bool required;
    const char* status;
  };
  // Each mark pairs an icon with a hue class: a missing required tool shows red with a Required
  // tag, a missing optional one shows grey, and installed clients are counted in the status, so
  // two VNC clients give "2 Installed".
  const Case cases[] = {
      {"gcloud", "gcloud CLI", "process-stop-symbolic", "hue-red", true, "Not Found"},
      {"rdp", "RDP Clients", "emblem-ok-symbolic", "hue-green", false, "1 Installed"},
      {"vnc", "VNC Clients", "emblem-ok-symbolic", "hue-green", false, "2 Installed"},
      {"sql", "SQL Clients", "process-stop-symbolic", "hue-grey", false, "Not Found"},
      {"sshfs", "SSHFS", "emblem-ok-symbolic", "hue-green", false, "Installed"},
  };
  InstalledTools tools;
  tools.gcloud = false;
  tools.rdp = {RdpClientType::krdc};
  tools.vnc = {VncClientType::tigerVnc, VncClientType::vinagre};
  tools.db = {};
  tools.sshfs = true;
  install(tools);
  open();
  EXPECT_NE(byText("Status of tools used by the application:"), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string row = std::string("settings-dependency-") + c.row;
    const Mark mark = markOf(byName(row + "-mark"));
    EXPECT_EQ(mark.iconName, c.iconName);
    ASSERT_NE(mark.image, nullptr);
    EXPECT_TRUE(mark.image->get_style_context()->has_class(c.markHue));
    EXPECT_EQ(byName(row + "-required") != nullptr, c.required);
    // The label is the row's first text and the status its last, so a Required tag between them
    // does not disturb these checks.
    const std::vector<std::string> texts = textsIn(row);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), c.label);
    EXPECT_EQ(texts.back(), c.status);
  }
  EXPECT_EQ(textsIn("settings-dependency-gcloud-required"), (std::vector<std::string>{"Required"}));
}

TEST_F(DependencySectionTest, SpanishTexts) {
  InstalledTools tools;
  tools.gcloud = false;
  tools.vnc = {VncClientType::tigerVnc, VncClientType::vinagre};
  tools.sshfs = true;
  install(tools);
  useSpanish(true);
  open();
  EXPECT_NE(byText("Estado de las herramientas utilizadas por la aplicación:"), nullptr);
  EXPECT_EQ(textsIn("settings-dependency-gcloud"),
            (std::vector<std::string>{"gcloud CLI", "Obligatorio", "No encontrado"}));
  EXPECT_EQ(textsIn("settings-dependency-vnc"),
            (std::vector<std::string>{"Clientes VNC", "2 instalados"}));
  EXPECT_EQ(textsIn("settings-dependency-sql"),
            (std::vector<std::string>{"Clientes SQL", "No encontrado"}));
  EXPECT_EQ(textsIn("settings-dependency-sshfs"), (std::vector<std::string>{"SSHFS", "Instalado"}));
}

TEST_F(DependencySectionTest, AFailedLookUpIsShownInPlaceOfTheRowsAndTheRestStillWorks) {
  InstalledTools tools;
  // Only the first tool's probe fails; the other tools keep their defaults.
  tools.gcloudFailure = "gcloud probe crashed";
  install(tools);
  open();
  // The look-up is retried on the clock before its failure shows.
  for (int round = 0; round < 30 && byName("settings-dependencies-error") == nullptr; ++round) {
    clock_.advance(10s);
    settle();
  }
  EXPECT_EQ(textsIn("settings-dependencies-error"),
            (std::vector<std::string>{"Error checking dependencies: gcloud probe crashed"}));
  // The error takes the place of the whole list of rows, while the client sections and the theme
  // choice keep working.
  EXPECT_EQ(byName("settings-dependencies"), nullptr);
  EXPECT_NE(byName("settings-rdp-remmina"), nullptr);
  choose("settings-theme-dark");
  EXPECT_TRUE(selected("settings-theme-dark"));
}

}  // namespace
}  // namespace torvane::app::features::settings
